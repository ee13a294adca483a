#pragma once

// The one base of the errors the core raises, so that a front end handles "a core error" once.

#include <stdexcept>
#include <string>

namespace quillon {

class CoreError : public std::runtime_error {
public:
    // `message` is shown as it stands; `code` is the failing layer's own code (SQLite's result
    // code for the store, errno for a file), 0 when there is none.
    CoreError(int code, const std::string& message)
        : std::runtime_error(message)
        , m_code(code)
    {
    }
    int code() const noexcept { return m_code; }

private:
    int m_code;
};

} // namespace quillon
