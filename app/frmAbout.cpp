/*
 * Builds a fixed-width About window that deletes itself when closed. A group box holds three
 * selectable labels, for build, date and notes, stacked in a vertical layout. Each label's
 * accessible name is copied from its text, so the texts must be set first. Escape closes the
 * window, and every other key goes on to the default handling.
 */
#include "app/frmAbout.h"

#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QVBoxLayout>

frmAbout::frmAbout()
    : QWidget(nullptr, Qt::Dialog), Frame1(new QGroupBox(this)), lblBuild(new QLabel(Frame1)),
      lblDate(new QLabel(Frame1)), lblNotes(new QLabel(Frame1))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setAccessibleName(windowTitle());
    // The window frees itself when closed, so no caller may keep a plain pointer to it after that.
    setAttribute(Qt::WA_DeleteOnClose);

    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAccessibleName(tr("Plandeck"));

    lblBuild->setObjectName(QStringLiteral("lblBuild"));
    lblBuild->setText(QStringLiteral("Build:      Version 1.1"));
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setText(QStringLiteral("Date:      Sept. 2001"));
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    lblNotes->setWordWrap(true);
    lblNotes->setText(tr(
        "Plandeck is meant for Linux desktops. It keeps your weeks in Lessons.xls and your classes and "
        "teacher details in Classes.mdb, both in its program folder; it needs no office suite of its own. "
        "To look at a week in a spreadsheet program or a word processor, one must be installed on the "
        "desktop (one that opens Excel 97-2003 workbooks and Rich Text documents).\n\n"
        "Questions and suggestions are welcome: please send them to the person who looks after Plandeck "
        "at your school."));
    // Accessible names are copied here, after every setText above. A text changed later would
    // leave the old name behind for a screen reader.
    for (QLabel* label : {lblBuild, lblDate, lblNotes}) {
        label->setAccessibleName(label->text());
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    // The notes can take the focus, so the window has somewhere for the keyboard to be.
    lblNotes->setFocusPolicy(Qt::StrongFocus);

    auto* inFrame = new QVBoxLayout(Frame1);
    inFrame->addWidget(lblBuild);
    inFrame->addWidget(lblDate);
    inFrame->addSpacing(8);
    inFrame->addWidget(lblNotes);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);
    // Only the width is fixed. The height follows the layout, so the wrapped notes decide how tall
    // the window is.
    setFixedWidth(380);
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window because it has no button that could act as the dialog's cancel.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
