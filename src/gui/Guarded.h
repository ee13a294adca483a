#pragma once

// Qt calls an exception that leaves a slot undefined behaviour, so every handler connected to a
// signal goes through guarded(): an error that ends the handler is shown in the message box there,
// and the event loop goes on. QApplication::notify keeps the same message as a last resort only.

#include "gui/MessageBox.h"

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace quillon::gui {

// Runs `handler(args...)`; an error that ends it is shown with an OK button and goes no further.
template <typename Handler, typename... Args> void runGuarded(Handler&& handler, Args&&... args)
{
    try {
        std::invoke(handler, std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        // A CoreError (store, sitemap file, language file) mostly; anything else a handler lets
        // out (memory, an index out of range) is shown the same way.
        showErrorMessage(error);
    }
}

// A handler wrapped for connect(): it takes the signal's arguments that the handler accepts (Qt
// drops the rest, as it does for a plain slot) and never lets an exception out.
template <typename Handler> class Guarded {
public:
    explicit Guarded(Handler handler)
        : m_handler(std::move(handler))
    {
    }

    template <typename... Args>
    requires std::invocable<Handler&, Args...>
    void operator()(Args&&... args) { runGuarded(m_handler, std::forward<Args>(args)...); }

private:
    Handler m_handler;
};

// Wraps `handler` for connect().
template <typename Handler> Guarded<Handler> guarded(Handler handler)
{
    return Guarded<Handler>(std::move(handler));
}

} // namespace quillon::gui
