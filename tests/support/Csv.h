/*
 * Splits CSV text into records in one pass over its characters, so tests can compare what a writer
 * produced field by field. Each record keeps its own field count; checking widths is left to the
 * caller.
 */
#pragma once
// A small RFC 4180 reader for the tests: records of fields, quoted fields with doubled quotes,
// commas and line breaks inside quotes, CRLF (or LF) line ends. Throws on a malformed quote.

#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    // quoted means the position is inside quotes. wasQuoted stays set until the field ends, so
    // only a comma or a line end may follow the closing quote. any records that the current record
    // has begun.
    bool quoted = false, wasQuoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"') {
            if (!field.empty() || wasQuoted) throw std::runtime_error("a quote inside an unquoted field");
            quoted = wasQuoted = any = true;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
            wasQuoted = false;
            any = true;
        } else if (c == '\r' || c == '\n') {
            // Takes CRLF as one line end; otherwise the LF would add a record with one empty
            // field.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            record.push_back(field);
            records.push_back(record);
            record.clear();
            field.clear();
            wasQuoted = any = false;
        } else {
            if (wasQuoted) throw std::runtime_error("text after a closing quote");
            field += c;
            any = true;
        }
    }
    if (quoted) throw std::runtime_error("an unterminated quoted field");
    // Keeps a last record without a line end: "a," gives "a" and an empty field. After a final
    // line end any is false, so no empty record is added.
    if (any || !field.empty()) {
        record.push_back(field);
        records.push_back(record);
    }
    return records;
}

}  // namespace testsupport
