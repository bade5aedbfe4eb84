#include "Info_frm.h"

#include "ui/Guard.h"
#include "ui/HelpKey.h"
#include "ui/Hint.h"
#include "ui/WindowFacade.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

const QString makerAddress = QStringLiteral("https://www.kornadyne.de");

// A label that takes the size of its text, as the labels of the form do.
QLabel* label(QWidget* parent, const QString& text, QPoint at)
{
    auto* l = new QLabel(text, parent);
    l->move(at);
    l->adjustSize();
    return l;
}

} // namespace

Tfrm_info::Tfrm_info(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_info"));
    setWindowTitle(QStringLiteral("Info zu Archivina"));
    setHelpContext(this, 112);
    setFixedSize(490, 325);

    img_info = new QLabel(this);
    img_info->setGeometry(24, 32, 145, 146);
    img_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    img_info->setPixmap(QPixmap(QStringLiteral(":/pictures/about.svg")));
    // Our fonts run wider than the 8-point Tahoma the box was laid out for: the sentence wraps
    // before the right edge instead of running past it.
    lbl_info = new QLabel(QStringLiteral("Verwaltet die Multimediabibliothek eines Privathaushaltes."), this);
    lbl_info->setWordWrap(true);
    const int infoWidth = width() - 184 - 24;
    lbl_info->setGeometry(184, 32, infoWidth, lbl_info->heightForWidth(infoWidth));
    lbl_linkinfo = label(this, QStringLiteral("Weitere Informationen :"), {24, 184});
    lll_info = label(this, QStringLiteral("<a href=\"%1\">%1</a>").arg(makerAddress), {24, 216});
    lll_info->setTextFormat(Qt::RichText);
    lll_info->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lll_info->adjustSize();
    connect(lll_info, &QLabel::linkActivated, this,
            [this](const QString& link) { runGuarded([&] { lll_infoLinkClick(link); }); });

    btn_info = new QPushButton(QStringLiteral("OK"), this);
    btn_info->setGeometry(200, 272, 75, 25);
    btn_info->setDefault(true);
    setHint(btn_info, QStringLiteral("OK"));
    connect(btn_info, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(btn_info, lll_info);
    btn_info->setFocus();
}

// The browser opens on its own; the box stays open.
void Tfrm_info::lll_infoLinkClick(const QString& link)
{
    windowFacade().openLink(link);
}
