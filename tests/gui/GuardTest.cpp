#include "QtPrinting.h"
#include "ScriptedFacade.h"
#include "UserInput.h"
#include "sys/Exception.h"
#include "ui/Guard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

class Guard : public ::testing::Test {
protected:
    void SetUp() override
    {
        facade = &ScriptedFacade::install();
        setGlobalExceptionHandler([this](const Exception& failure) { reported << failure.message(); });
    }
    void TearDown() override { setGlobalExceptionHandler({}); }

    ScriptedFacade* facade = nullptr;
    QStringList reported;
};

const QString foreign = QStringLiteral("Externe Exception EEFFACE");

} // namespace

TEST_F(Guard, RoutesEachKindOfFailure)
{
    struct Case {
        const char* name;
        std::function<void()> handler;
        QStringList expected;
    };
    const Case cases[] = {
        {"no failure", [] {}, {}},
        {"Exception", [] { throw Exception(QStringLiteral("Medium kann nicht gelesen werden")); },
         {QStringLiteral("Medium kann nicht gelesen werden")}},
        {"derived Exception", [] { throw EConvertError(QStringLiteral("Kein Datum")); },
         {QStringLiteral("Kein Datum")}},
        {"silent abort", [] { throw EAbort(); }, {}},
        {"standard library", [] { throw std::out_of_range("vector::_M_range_check"); }, {foreign}},
        {"not even a std::exception", [] { throw 42; }, {foreign}},
    };
    for (const Case& c : cases) {
        reported.clear();
        runGuarded(c.handler);
        EXPECT_EQ(reported, c.expected) << c.name;
    }
    EXPECT_TRUE(facade->boxes.empty());
}

TEST_F(Guard, HandlerSeesTheFailureAsThrown)
{
    unsigned errorCode = 0;
    setGlobalExceptionHandler([&](const Exception& failure) {
        if (const auto* database = dynamic_cast<const EDatabaseError*>(&failure))
            errorCode = database->errorCode();
    });
    runGuarded([] { throw EDatabaseError(QStringLiteral("Tabelle fehlt"), 1146); });
    EXPECT_EQ(errorCode, 1146u);
}

TEST_F(Guard, WithoutHandlerTheFailureIsAnErrorBox)
{
    setGlobalExceptionHandler({});
    runGuarded([] { throw Exception(QStringLiteral("Kaputt")); });
    runGuarded([] { throw std::runtime_error("fremd"); });
    runGuarded([] { throw EAbort(); });
    const std::vector<ScriptedFacade::Box> expected{{QStringLiteral("error"), QStringLiteral("Kaputt")},
                                                    {QStringLiteral("error"), foreign}};
    EXPECT_EQ(facade->boxes, expected);
}

TEST_F(Guard, ActionsAndButtonsRunTheirHandlerGuarded)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    QAction action;
    auto* actionButton = new QToolButton(&window);
    actionButton->setDefaultAction(&action);
    auto* button = new QPushButton(QStringLiteral("Knopf"), &window);
    layout->addWidget(actionButton);
    layout->addWidget(button);
    window.show();
    int runs = 0;
    onTriggered(&action, [&] {
        ++runs;
        throw Exception(QStringLiteral("Aktion"));
    });
    onClicked(button, [&] {
        ++runs;
        throw std::out_of_range("Knopf");
    });
    clickButton(*actionButton);
    clickButton(*button);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(reported, (QStringList{QStringLiteral("Aktion"), foreign}));
}
