#pragma once

// Raised when the SQL engine refuses a statement or the store file cannot be opened.

#include <stdexcept>
#include <string>

namespace quillon {

class StoreError : public std::runtime_error {
public:
    // `message` already names the engine's code and message.
    StoreError(int code, const std::string& message)
        : std::runtime_error(message)
        , m_code(code)
    {
    }
    // The SQLite result code.
    int code() const noexcept { return m_code; }

private:
    int m_code;
};

} // namespace quillon
