#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Comma-separated rows as spreadsheets read and write them: a cell holding a comma, a quote or a line break is
/// quoted, with quotes doubled; rows end in CRLF.
class Csv {
public:
    using Rows = std::vector<std::vector<std::string>>;

    static std::string Write(const Rows& rows);
    /// Throws `engine::DataError` for a quoted cell that never ends.
    static Rows Read(std::string_view text);
};
