/*
 * Converts between rows of cells and CSV text. `Read` is a single pass with one state, inside or
 * outside quotes, and accepts more than `Write` produces: any of CRLF, LF or CR ends a row.
 */
#include "ui/Csv.h"

#include "engine/reflect/Value.h"

namespace {

bool NeedsQuotes(std::string_view cell) {
    return cell.find_first_of(",\"\r\n") != std::string_view::npos;
}

} // namespace

std::string Csv::Write(const Rows& rows) {
    std::string out;
    for (const auto& row : rows) {
        for (size_t column = 0; column < row.size(); ++column) {
            if (column > 0) out += ',';
            const std::string& cell = row[column];
            if (!NeedsQuotes(cell)) {
                out += cell;
                continue;
            }
            out += '"';
            for (char c : cell) {
                // A quote inside the cell is written twice, so a"b becomes "a""b"; `Read` folds
                // the pair back into one.
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

Csv::Rows Csv::Read(std::string_view text) {
    Rows rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    // True once the current row has consumed a character, so that text ending in a line break
    // gains no extra empty row.
    bool rowStarted = false;
    auto endCell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
    };
    auto endRow = [&] {
        endCell();
        rows.push_back(std::move(row));
        row.clear();
        rowStarted = false;
    };
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // Inside quotes, commas and line breaks are plain content; only a quote that is not
        // doubled leaves this state.
        if (quoted) {
            if (c != '"') {
                cell += c;
            } else if (at + 1 < text.size() && text[at + 1] == '"') {
                cell += '"';
                ++at;
            } else {
                quoted = false;
            }
            continue;
        }
        rowStarted = true;
        // A quote opens a quoted stretch anywhere in a cell, not just at its start: ab"c,d" reads
        // as the single cell abc,d.
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            endCell();
        } else if (c == '\n') {
            endRow();
        } else if (c == '\r') {
            // Skips the LF of a CRLF pair, which would otherwise end a second, empty row.
            if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
            endRow();
        } else {
            cell += c;
        }
    }
    if (quoted) throw engine::DataError("CSV: a quoted cell never ends");
    // Closes a last row that has no line break: both "a,b" and "a,b\r\n" give one row of two
    // cells. A blank line in between gives a row with one empty cell.
    if (rowStarted) endRow();
    return rows;
}
