#include "Guard.h"

#include "WindowFacade.h"
#include "sys/Exception.h"

#include <QAbstractButton>
#include <QAction>

#include <utility>

namespace {

std::function<void(const Exception&)>& globalHandler()
{
    static std::function<void(const Exception&)> handler;
    return handler;
}

} // namespace

void reportFailure(const Exception& failure)
{
    if (globalHandler())
        globalHandler()(failure);
    else
        windowFacade().error(nullptr, failure.message());
}

void setGlobalExceptionHandler(std::function<void(const Exception&)> handler)
{
    globalHandler() = std::move(handler);
}

void runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const EAbort&) {
        // The silent abort: whoever raised it has said all there is to say.
    } catch (const Exception& failure) {
        reportFailure(failure);
    } catch (...) {
        reportFailure(Exception(QStringLiteral("Externe Exception EEFFACE")));
    }
}

void onTriggered(QAction* action, std::function<void()> handler)
{
    QObject::connect(action, &QAction::triggered, action,
                     [handler = std::move(handler)] { runGuarded(handler); });
}

void onClicked(QAbstractButton* button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [handler = std::move(handler)] { runGuarded(handler); });
}
