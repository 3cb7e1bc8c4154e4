/*
 * Builds the About dialog: a heading, indented address lines, two link labels and a Close button.
 * Every link click goes through one process-wide opener held in a function-local static.
 * SetLinkOpener replaces that opener, and while it is empty OpenLink falls back to
 * QDesktopServices. The labels never open URLs themselves, so each click reaches OpenLink, which
 * shows a busy pointer and swallows any exception.
 */
#include "datewell/frmAbout.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace datewell {

namespace {
// Constructed empty on first use, so its setup never depends on the order in which static objects
// are initialized.
LinkOpener& linkOpener()
{
    static LinkOpener opener;
    return opener;
}
} // namespace

void SetLinkOpener(LinkOpener opener)
{
    // Passing an empty opener brings back the QDesktopServices fallback.
    linkOpener() = std::move(opener);
}

} // namespace datewell

namespace {

QLabel* linkLabel(const QString& text, const QString& target, QWidget* parent)
{
    // The target and the visible text are both HTML-escaped before going into the anchor, so "&",
    // "<" or quotes cannot break the markup.
    auto* label = new QLabel(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff; text-decoration:underline\">%2</a>")
                                 .arg(target.toHtmlEscaped(), text.toHtmlEscaped()),
                             parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external links off, the label only emits linkActivated, and the URL is opened by
    // OpenLink.
    label->setOpenExternalLinks(false);
    // Strong focus together with keyboard link access lets users reach the links with Tab and
    // activate them without a mouse.
    label->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString& link) { frmAbout::OpenLink(QUrl(link)); });
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Calendar Control"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The Calendar Control was developed by:"), this));
    const QStringList maker = {QStringLiteral("Tamarin Controls"), QStringLiteral("14 Orchard Lane"),
                               QStringLiteral("Suite 3"), QStringLiteral("Millbrook, MB 01234")};
    for (const QString& line : maker) {
        auto* label = new QLabel(line, this);
        label->setIndent(20);
        layout->addWidget(label);
    }
    layout->addWidget(new QLabel(QStringLiteral("Support is available via:"), this));

    auto* links = new QGridLayout;
    lblEmail = linkLabel(supportAddress(), QStringLiteral("mailto:") + supportAddress(), this);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    lblWeb = linkLabel(webAddress(), webAddress(), this);
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    auto* emailCaption = new QLabel(QStringLiteral("Email:"), this);
    emailCaption->setBuddy(lblEmail);
    auto* webCaption = new QLabel(QStringLiteral("Web:"), this);
    webCaption->setBuddy(lblWeb);
    lblEmail->setAccessibleName(QStringLiteral("Email"));
    lblWeb->setAccessibleName(QStringLiteral("Web"));
    links->addWidget(emailCaption, 0, 0);
    links->addWidget(lblEmail, 0, 1);
    links->addWidget(webCaption, 1, 0);
    links->addWidget(lblWeb, 1, 1);
    layout->addLayout(links);

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);

    // Tab moves from the email link to the web link, then to Close.
    setTabOrder(lblEmail, lblWeb);
    setTabOrder(lblWeb, cmdClose);
}

QString frmAbout::supportAddress()
{
    return QStringLiteral("support@tamarin-controls.example");
}

QString frmAbout::webAddress()
{
    return QStringLiteral("https://www.tamarin-controls.example/");
}

void frmAbout::OpenLink(const QUrl& url)
{
    // The arrow with hourglass shows while the desktop starts the program; it goes on every exit.
    struct BusyPointer
    {
        BusyPointer() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
        ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    } busy;
    try {
        const datewell::LinkOpener& opener = datewell::linkOpener();
        // An installed opener takes precedence; QDesktopServices is used only when none is set.
        if (opener)
            opener(url);
        else
            QDesktopServices::openUrl(url);
    } catch (...) {
        // A link that cannot be opened is not worth an error in an About window.
    }
}
