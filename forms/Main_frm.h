#pragma once

#include "sys/AnsiText.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class Daten;
class Exception;
class Tfrm_medium;
class HeaderControl;
class HintHook;
class QAction;
class QLabel;
class QStatusBar;
class Ribbon;
class StringGrid;
struct TextLines;

// The connection settings file as a start reads it: missing, unreadable, or its lines. The entry
// point reads it once, for its head start and the window's creation alike.
struct SettingsReading {
    enum class State { Missing, Unreadable, Read };
    State state = State::Missing;
    QStringList lines;
};
SettingsReading readSettingsFile(const QString& path);

// The main window: the ribbon with every command, the catalogue grid under its column header
// and the status bar. It keeps the one long-lived data-access object.
class Tfrm_main : public QMainWindow {
    Q_OBJECT
public:
    // Without a reading, creation reads the settings file itself.
    explicit Tfrm_main(QWidget* owner = nullptr, std::optional<SettingsReading> settings = std::nullopt);
    ~Tfrm_main() override;

    // The first showing runs FormShow before the window appears.
    void setVisible(bool visible) override;

    void FormCreate();
    void FormShow();
    // False when the window must stay open (closing the connection failed).
    bool FormClose();

    void onAppException(const Exception& e);
    void onAppHelp(const QString& topic);
    void act_hilfeExecute();
    void rib_mainHelpButtonClick();

    QString getSettingsFolder();

    void fillList();
    void applyColumnWidths();
    void hec_mainSectionResize();
    void strg_mainDblClick();

    void act_closeExecute();
    void ape_mainHint(const QString& hint);

    void hec_mainSectionClick(const QString& caption);

    void act_suchenExecute();
    void act_quick_suchExecute();
    void act_worte_suchExecute();
    void act_printExecute();
    void act_pdfExecute();

    void act_bankExecute();

    void act_neuExecute();
    void act_offenExecute();
    void act_loeschenExecute();
    void quick_neuExecute();
    void quick_berbeitenExecute();

    void act_katExecute();
    void act_standExecute();
    void act_typneuExecute();
    void act_infoneuExecute();

    QString statusPanelText(int panel) const;

    HeaderControl* hec_main;
    StringGrid* strg_main;
    Ribbon* rib_main;
    QStatusBar* stab_archivina;
    QAction* act_neu;
    QAction* act_offen;
    QAction* act_loeschen;
    QAction* act_infoneu;
    QAction* act_hilfe;
    QAction* act_typneu;
    QAction* act_kat;
    QAction* act_stand;
    QAction* act_close;
    QAction* act_bank;
    QAction* quick_neu;
    QAction* quick_berbeiten;
    QAction* act_suchen;
    QAction* act_quick_such;
    QAction* act_worte_such;
    QAction* act_print;
    QAction* act_pdf;

    Daten* daten = nullptr;
    std::array<int32_t, 6> columnWidths{};

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool saveSettings(const QString& path, const TextLines& settings);

    QAction* makeAction(const char* name, const char* caption, const char* hint, int picture, int helpContext,
                        void (Tfrm_main::*handler)());
    void buildActions();
    void buildRibbon();
    void buildStatusBar();
    using Lists = std::array<QStringList, 6>;
    void fillGrid(const Lists& lists);
    void storeNewMedium(const Tfrm_medium& editor, std::optional<int32_t>& landed);
    void storeChanges(const Tfrm_medium& editor);
    void refillGrid(const std::function<void(Lists&, const std::function<void()>& answered)>& read);
    void search(const QString& caption, const QString& noDataMessage,
                void (Daten::*find)(QStringList&, QStringList&, QStringList&, QStringList&, QStringList&,
                                    QStringList&, AnsiString, const std::function<void()>&));
    void showList(const QString& schema);
    void showWhileTheListComes();
    void openListAtShow();
    void restoreWindow();
    void restoreWindowSettings();
    void storeWindowSettings();
    void alignGridToHeader();

    std::array<QLabel*, 2> panels_{};
    HintHook* hintHook_ = nullptr;
    bool shown_ = false;
    std::optional<SettingsReading> startSettings_;  // the entry point's reading, for creation
    bool listJustRead_ = false;  // creation filled the grid from the list query
    // The schema to name once the list that went ahead of the window is in the grid.
    std::optional<QString> schemaOfListAhead_;
    // The connection was given the settings of the file or of a confirmed dialog. Until then it
    // holds the data module's start-up settings, which name no user to log in as.
    bool settingsGiven_ = false;
};
