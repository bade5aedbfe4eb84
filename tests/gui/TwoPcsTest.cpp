#include "GuiTest.h"
#include "TwoPcs.h"
#include "Waiting.h"

#include <QProcess>

#include <array>

// Two PCs work on the same few media at once, as fast as their windows let them: each changes,
// deletes and adds media from the ribbon with the editor confirmed, until each has met the other's
// work on a medium (a medium the other changed last, changed meanwhile, or deleted meanwhile)
// `meetings` times. Neither meets a deadlock, a lock wait or any failure but a medium the other
// deleted or a box naming the other's change of the fields it changes too, after which it confirms
// again; every medium ends as one whole confirmed change left it.
class TwoPcsTest : public GuiTest {
protected:
    // Often enough that the two PCs took turns on the same media time and again.
    static constexpr int meetings = 20;

    struct Pc {
        std::unique_ptr<QProcess> process;
        QString output;  // what it said so far

        // How often it has met the other PC.
        qsizetype met()
        {
            output += QString::fromUtf8(process->readAll());
            return output.count(metTheOther);
        }
        bool running() const { return process->state() != QProcess::NotRunning; }
    };

    Pc startPc(int pc)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ARCHIVINA_SHARED_SCHEMA"), QString::fromStdString(schema));
        environment.insert(QStringLiteral("ARCHIVINA_PC"), QString::number(pc));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(TWO_PCS_WRITER), {});
        return {std::move(process), {}};
    }
};

TEST_F(TwoPcsTest, TwoPcsOnTheSameMediaKeepEveryChangeWhole)
{
    const Lookups l = addLookups();
    for (int i = 1; i <= 3; ++i) {
        const Change first{0, i};
        const int32_t key = addMedium(first.titel().toStdString(), l);
        for (const QString& wort : first.stichworte())
            exec("INSERT INTO stichwort VALUES (" + std::to_string(key) + ", '" + wort.toStdString() + "')");
    }
    std::array<Pc, 2> pcs = {startPc(1), startPc(2)};
    // Each meeting within the patience of the one before; a PC that ends meanwhile failed.
    for (int met = 1; met <= meetings && pcs[0].running() && pcs[1].running(); ++met) {
        ASSERT_TRUE(waitUntil([&] {
            return (pcs[0].met() >= met && pcs[1].met() >= met) || !pcs[0].running() || !pcs[1].running();
        })) << "the PCs met " << pcs[0].met() << " and " << pcs[1].met() << " times\n"
            << pcs[0].output.toStdString() << pcs[1].output.toStdString();
    }
    for (Pc& pc : pcs)
        pc.process->closeWriteChannel();
    for (int i = 0; i < 2; ++i) {
        Pc& pc = pcs[static_cast<size_t>(i)];
        ASSERT_TRUE(pc.process->waitForFinished(patience)) << "PC " << i + 1 << " did not end";
        EXPECT_GE(pc.met(), meetings) << pc.output.toStdString();
        EXPECT_EQ(pc.process->exitStatus(), QProcess::NormalExit) << pc.output.toStdString();
        EXPECT_EQ(pc.process->exitCode(), 0) << pc.output.toStdString();
    }

    for (const SqlRow& medium : rows("SELECT medium_pk, titel, ausgeliehen FROM medium")) {
        const std::string key = str(medium[0]);
        const std::optional<Change> made = Change::of(QString::fromStdString(str(medium[1])));
        ASSERT_TRUE(made) << str(medium[1]);
        QStringList words;
        for (const SqlRow& word : rows("SELECT wort FROM stichwort WHERE medium_fk = " + key + " ORDER BY wort"))
            words << QString::fromStdString(str(word[0]));
        EXPECT_EQ(words, made->stichworte()) << "medium " << key;
        EXPECT_TRUE(!medium[2] || *medium[2] == str(medium[1])) << "medium " << key << " lent to " << str(medium[2]);
    }
}
