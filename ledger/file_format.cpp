// SPDX-License-Identifier: MIT
#include "ledger/file_format.h"

#include <cmath>
#include <optional>

#include "ledger/ledger_error.h"
#include "ledger/number_to_text.h"
#include "ledger/text_to_number.h"

namespace ledger {
namespace {

// Reads delimited fields from the front of the bytes a source hands over.
class FieldReader {
public:
    struct Field {
        std::string text;
        bool quoted = false;
    };

    FieldReader(const ByteSource& source, const std::string& file) : source_(source), file_(file) {}

    // A field ends at a comma or a line end (CR LF, LF or CR); blanks before it are skipped. A
    // field that opens with a double quote runs to the next one and is text. After a line end,
    // the end of the bytes means no further field; after a comma, an empty one.
    Field Next() {
        std::optional<char> c = Peek();
        if (!c && !afterComma_) ThrowLedgerError(ErrorKind::ReadPastEnd, file_);
        // The bytes passed over are bounded like a field, so that a file of a gigabyte of
        // blanks is refused after its first few kilobytes instead of read to its end.
        std::size_t skipped = 0;
        while (c && (*c == ' ' || *c == '\t')) {
            Skip(skipped, Translatable("ledger", "blanks before a field"));
            c = Peek();
        }
        Field field;
        if (c && *c == '"') {
            Take();
            field.quoted = true;
            while ((c = Peek()) && *c != '"') Append(field, Take());
            if (c) Take();
            skipped = 0;
            while ((c = Peek()) && !IsDelimiter(*c))
                Skip(skipped, Translatable("ledger", "text after a closing quote"));
        } else {
            while ((c = Peek()) && !IsDelimiter(*c)) Append(field, Take());
            field.text.erase(field.text.find_last_not_of(" \t") + 1);
        }
        afterComma_ = false;
        if (c && *c == ',') {
            Take();
            afterComma_ = true;
        } else if (c && *c == '\r') {
            Take();
            if ((c = Peek()) && *c == '\n') Take();
        } else if (c) {
            Take();
        }
        return field;
    }

private:
    static bool IsDelimiter(char c) { return c == ',' || c == '\r' || c == '\n'; }

    void Append(Field& field, char c) {
        if (field.text.size() == kMaxField) {
            ThrowLedgerError(ErrorKind::BadFileFormat,
                             Translatable("ledger", "%1: a field is longer than %2 characters"),
                             file_, std::to_string(kMaxField));
        }
        field.text += c;
    }

    void Skip(std::size_t& skipped, const char* what) {
        if (skipped == kMaxField) {
            ThrowLedgerError(ErrorKind::BadFileFormat,
                             Translatable("ledger", "%1: %2 run longer than %3 characters"), file_,
                             Message(what, {}), std::to_string(kMaxField));
        }
        ++skipped;
        Take();
    }

    std::optional<char> Peek() {
        if (first_) SkipByteOrderMark();
        if (!head_.empty()) return head_.front();
        if (at_ == piece_.size() && !ended_) Fill();
        if (at_ == piece_.size()) return std::nullopt;
        return piece_[at_];
    }
    char Take() {
        if (head_.empty()) return piece_[at_++];
        const char c = head_.front();
        head_.erase(0, 1);
        return c;
    }

    void Fill() {
        piece_ = source_();
        at_ = 0;
        ended_ = piece_.empty();
    }

    // An editor that saves UTF-8 may put a byte order mark in front; it is no part of the first
    // field, which would otherwise read as no number (a balance of 0). Its three bytes may come
    // in separate pieces.
    void SkipByteOrderMark() {
        first_ = false;
        while (head_.size() < 3) {
            if (at_ == piece_.size()) {
                if (ended_) break;
                Fill();
                continue;
            }
            head_ += piece_[at_++];
        }
        if (head_ == "\xEF\xBB\xBF") head_.clear();
    }

    const ByteSource& source_;
    const std::string& file_;
    std::string head_;  // the first bytes, while they may still be a byte order mark
    std::string_view piece_;
    std::size_t at_ = 0;
    bool ended_ = false, afterComma_ = false, first_ = true;
};

// A count field: a field that is wholly a number becomes a double, a quoted one text, an
// empty one the empty value, anything else text. A number beyond the double range stays text,
// so the tally window can show it and a transaction reports the overflow.
MixedValue CountFrom(const FieldReader::Field& field) {
    if (field.quoted) return MixedValue::Text(field.text);
    if (field.text.empty()) return {};
    if (IsNumberText(field.text)) {
        if (const std::optional<double> value = ParseDouble(field.text))
            return MixedValue::Double(*value);
    }
    return MixedValue::Text(field.text);
}

std::string CountText(const MixedValue& count) {
    switch (count.GetKind()) {
        case MixedValue::Kind::Empty:
            return {};
        case MixedValue::Kind::Integer:
            return std::to_string(count.AsInteger());
        case MixedValue::Kind::Single:
            return SignificantDigitsText(static_cast<double>(count.AsSingle()), 15);
        case MixedValue::Kind::Double:
            return CountNumberText(count.AsDouble());
        case MixedValue::Kind::Text:
            return '"' + count.AsText() + '"';
    }
    return {};
}

ByteSource Once(std::string_view bytes) {
    return [bytes, given = false]() mutable {
        const std::string_view piece = given ? std::string_view() : bytes;
        given = true;
        return piece;
    };
}

}  // namespace

float ParseBalance(const ByteSource& source, const std::string& file) {
    const FieldReader::Field field = FieldReader(source, file).Next();
    const std::string_view number = LeadingNumberText(field.text);
    if (number.empty()) return 0;
    const std::optional<float> balance = ParseSingle(number);
    if (!balance)
        ThrowLedgerError(
            ErrorKind::Overflow,
            Translatable("ledger", "%1: the balance %2 is beyond the range of a single"), file,
            std::string(number));
    return *balance;
}

float ParseBalance(std::string_view bytes, const std::string& file) {
    return ParseBalance(Once(bytes), file);
}

CoinTallies ParseTallies(const ByteSource& source, const std::string& file) {
    FieldReader reader(source, file);
    CoinTallies tallies;
    for (MixedValue* count :
         {&tallies.dollars, &tallies.halfDollars, &tallies.quarters, &tallies.dimes}) {
        *count = CountFrom(reader.Next());
    }
    const FieldReader::Field field = reader.Next();
    const std::string_view number = LeadingNumberText(field.text);
    if (!number.empty()) {
        // A fraction, which the program never writes, rounds as a typed nickel count does.
        const std::optional<double> value = ParseDouble(number);
        const double rounded = value ? std::nearbyint(*value) : HUGE_VAL;
        if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
            ThrowLedgerError(
                ErrorKind::Overflow,
                Translatable("ledger", "%1: the nickel count %2 does not fit a 16-bit integer"),
                file, std::string(number));
        }
        tallies.nickels = static_cast<std::int16_t>(rounded);
    }
    return tallies;
}

CoinTallies ParseTallies(std::string_view bytes, const std::string& file) {
    return ParseTallies(Once(bytes), file);
}

std::string CountNumberText(double count) {
    // Next to the largest double, 15 digits round past the double range and would read back as
    // text; 17 digits always read back as the same double.
    std::string text = SignificantDigitsText(count, 15);
    if (std::isfinite(count) && !ParseDouble(text)) text = SignificantDigitsText(count, 17);
    return text;
}

std::string BalanceFileText(float balance) {
    return SignificantDigitsText(static_cast<double>(balance), 7) + "\r\n";
}

std::string TalliesFileText(const CoinTallies& tallies) {
    std::string text;
    for (const MixedValue* count :
         {&tallies.dollars, &tallies.halfDollars, &tallies.quarters, &tallies.dimes}) {
        text += CountText(*count) + "\r\n";
    }
    text += std::to_string(tallies.nickels) + "\r\n";
    return text;
}

}  // namespace ledger
