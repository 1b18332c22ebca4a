<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>ChartDescription</name>
    <message>
        <source>%1 on %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No bookings yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance from %1 to %2; highest %3; lowest %4.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChartModule</name>
    <message>
        <source>The chart cannot be shown: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the chart module cannot be loaded (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the chart module %1 is of another version (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an unexpected error in the chart module</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>the ledger directory %1 does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot use %1 as the ledger directory: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keeps a coin savings ledger in two files, Bank.dat and ViziRida.dat, in DIRECTORY or else in the current directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keeps the ledger in the user&apos;s data directory, $XDG_DATA_HOME/moneysock (~/.local/share/moneysock), made on first use. The desktop&apos;s menu starts Moneysock so.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The directory that holds the ledger (default: the current one).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>one DIRECTORY at most, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--user-ledger and a DIRECTORY exclude each other</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>Date and time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dollars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Half-Dollars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quarters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dimes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nickels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opening</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deposit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Withdrawal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outside change</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrintModule</name>
    <message>
        <source>No usable printer: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is no default printer (no printing server answers, or it has no default destination)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer &quot;%1&quot; is stopped or reports an error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer &quot;%1&quot; is not accepting jobs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer &quot;%1&quot; did not take the job (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the print job for &quot;%1&quot; cannot be started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer refused a new page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an unexpected error in the printing module</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrintReport</name>
    <message>
        <source>Are you ready to print?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printer Request</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ledger</name>
    <message>
        <source>Type mismatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input past end of file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File access error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad file format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ledger already open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Damaged ledger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not confirmed on disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the ledger in %1 is already open in another copy of Moneysock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a symbolic link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a named pipe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a special file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another user&apos;s file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a file with %1 links</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is %2, not what an interrupted change of the ledger leaves; Moneysock leaves the ledger as it is until that file is moved away</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>blanks before a field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text after a closing quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: a field is longer than %2 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 run longer than %3 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the balance %2 is beyond the range of a single</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the nickel count %2 does not fit a 16-bit integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and Moneysock run as root follows no link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>which does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>which is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>which belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a symbolic link to %2, %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a history value is beyond the range of a double</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the time of a history row is beyond the year 9999</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; the change is in the files, but the disk could not confirm that it is saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is missing while %2 exists; restore it from a copy or remove %2 to start a new ledger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an addition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a subtraction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a multiplication</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the result of %1 is beyond the range of a double</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is beyond the range of a single</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is beyond the range of a double</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs more than 32 bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 does not fit a 16-bit integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is beyond the range of currency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the nickel count %1 does not fit a 16-bit integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no home directory for the ledger: HOME is not an absolute path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a regular file; Moneysock keeps its history only in one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is %2, not what an interrupted booking leaves; Moneysock leaves the history as it is until that file is moved away</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a second mark of the history&apos;s length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file of the user&apos;s with one link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a mark of a length beyond any file&apos;s</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>Unexpected error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moneysock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the program cannot find its own location (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printing module cannot be loaded (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printing module %1 is of another version (%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::BankForm</name>
    <message>
        <source>Moneysock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interest Calculator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click here to show Vizi Rida</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to show itemized list of coins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Nickels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Dimes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Quarters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Half-dollars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Dollars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Subtract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter coins then click here to subtract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter coins then click here to add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance Updates Automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Half-Dollars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Nickels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D&amp;imes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quarters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Dollars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calender</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Actions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::FrmCal</name>
    <message>
        <source>Calender</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next month</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::HistoryWindow</name>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bookings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of History.csv cannot be read; the rows that can be read are shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No bookings yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance over time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::ViziRida</name>
    <message>
        <source>ViziRida</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vizi Rida</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dollars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Half-Dollars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quarters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dimes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nickels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>windows::frmInterest</name>
    <message>
        <source>Interest Calculation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interest Calculator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Annual rate investment grows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of periods</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Money you invested</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compound Investment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interest rate (8 for 8%):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Term (annual periods):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Investment Amount:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ending Investment:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compute Interest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to compute final investment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter a value for the rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter a value for the term</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter a value for the investment</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
