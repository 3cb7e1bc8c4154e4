#pragma once

#include "datewell/Export.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QUrl;

namespace datewell {
// Opens a link the way the desktop does. Tests put a recorder in its place; an empty function
// brings the desktop back.
using LinkOpener = std::function<bool(const QUrl&)>;
DATEWELL_EXPORT void SetLinkOpener(LinkOpener opener);
} // namespace datewell

// "About Calendar Control": who made the control and where to get support. Its two addresses are
// links that open in the desktop's mail program and browser.
class DATEWELL_EXPORT frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

    static QString supportAddress();
    static QString webAddress();

    // Opens a link with the busy pointer showing meanwhile; failures are not reported.
    static void OpenLink(const QUrl& url);

private:
    QLabel* lblEmail;
    QLabel* lblWeb;
    QPushButton* cmdClose;
};
