#include "StartTest.h"

#include "GridText.h"
#include "Main_frm.h"
#include "StartAhead.h"

#include "db/HeadStart.h"

#include "ui/StringGrid.h"

#include <chrono>

namespace {

int cancelled(QDialog& dialog)
{
    dialog.reject();
    return dialog.result();
}

} // namespace

StartTest::Seen StartTest::start(bool ahead, const std::function<void()>& creating)
{
    renewDataModule();
    dat_medium->myc_medium->setConnectTimeout(connectTimeout);
    dat_medium->myc_medium->setIoTimeout(ioTimeout);
    facade->boxes.clear();
    facade->dialogScripts = {cancelled, cancelled};
    const auto begun = std::chrono::steady_clock::now();
    const std::optional<SettingsReading> settings = readStartSettings();
    if (ahead) {
        LinkSettings reach;
        reach.port = TestServer::get().port;
        reach.connectTimeout = connectTimeout;
        reach.ioTimeout = ioTimeout;
        Daten().take_list_ahead(listAhead(settings, reach));
    }
    if (creating)
        creating();
    Tfrm_main window(nullptr, settings);
    window.show();
    const Seen seen{boxTexts(), titles(*window.strg_main), window.statusPanelText(1)};
    window.close();
    boxSeconds.clear();
    for (const ScriptedFacade::Box& box : facade->boxes)
        boxSeconds.push_back(std::chrono::duration<double>(box.shownAt - begun).count());
    return seen;
}
