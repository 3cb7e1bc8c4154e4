/*
 * Splits a help page into topics and shows them in a window where the Contents list drives a text
 * browser. Open parses the file and fills m_topics and the list in the same order, so a list row
 * is also a topic index. A change of row calls ShowTopic. Clicked links are not followed by the
 * browser but matched by their fragment against topic ids.
 */
#include "platform/HelpWindow.h"

#include "platform/MsgBox.h"

#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>

namespace platform {
namespace {

const QString kHelpTitle = QStringLiteral("Plandeck Help");

QString bodyOf(const QString& html)
{
    // The greedy capture runs from the first body tag to the last closing one. A page without a
    // body tag is parsed whole.
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = body.match(html);
    return match.hasMatch() ? match.captured(1) : html;
}

} // namespace

QList<HelpTopic> ParseHelpTopics(const QString& html)
{
    // The non-greedy title stops at the first closing h2. Group 1 holds the attributes and is
    // empty for a bare heading.
    static const QRegularExpression heading(QStringLiteral("<h2(\\s[^>]*)?>(.*?)</h2\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression idAttribute(QStringLiteral("\\bid\\s*=\\s*[\"']([^\"']*)[\"']"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QString body = bodyOf(html);
    QList<QRegularExpressionMatch> headings;
    for (QRegularExpressionMatchIterator it = heading.globalMatch(body); it.hasNext();)
        headings << it.next();

    QList<HelpTopic> topics;
    for (qsizetype i = 0; i < headings.size(); ++i) {
        const QRegularExpressionMatch& match = headings.at(i);
        // Each topic ends where the next heading starts, or at the body's end. For example,
        // headings at 10 and 50 in a 90-character body give topics spanning 10–50 and 50–90. Text
        // before the first heading belongs to no topic.
        const qsizetype end = i + 1 < headings.size() ? headings.at(i + 1).capturedStart() : body.size();
        HelpTopic topic;
        // The id is empty when the heading has no id attribute.
        topic.id = idAttribute.match(match.captured(1)).captured(1);
        // Heading markup becomes plain text with whitespace collapsed, e.g. "<b>Getting</b>\n
        // started" gives "Getting started".
        topic.title = QTextDocumentFragment::fromHtml(match.captured(2)).toPlainText().simplified();
        topic.html = body.mid(match.capturedStart(), end - match.capturedStart());
        topics << topic;
    }
    return topics;
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), tabs(new QTabWidget(this)), lstContents(new QListWidget(this)),
      txtTopic(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(kHelpTitle);
    setAccessibleName(kHelpTitle);

    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(lstContents, tr("Contents"));
    tabs->setAccessibleName(tr("Help topics"));
    lstContents->setObjectName(QStringLiteral("lstContents"));
    lstContents->setAccessibleName(tr("Contents"));
    txtTopic->setObjectName(QStringLiteral("txtTopic"));
    txtTopic->setAccessibleName(tr("Help topic"));
    // The browser does not navigate by itself; every click goes through followLink.
    txtTopic->setOpenLinks(false);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs);
    splitter->addWidget(txtTopic);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 460});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    resize(720, 480);

    connect(lstContents, &QListWidget::currentRowChanged, this, &HelpWindow::ShowTopic);
    connect(txtTopic, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
}

bool HelpWindow::Open(const QString& path)
{
    // Clearing first means a failed Open leaves an empty window, not the previous file.
    m_topics.clear();
    lstContents->clear();
    txtTopic->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("Cannot open the help file %1: %2").arg(path, file.errorString()), vbExclamation,
               kHelpTitle);
        return false;
    }
    const QList<HelpTopic> topics = ParseHelpTopics(QString::fromUtf8(file.readAll()));
    if (topics.isEmpty()) {
        MsgBox(QStringLiteral("The help file %1 holds no help topics.").arg(path), vbExclamation, kHelpTitle);
        return false;
    }
    m_topics = topics;
    for (const HelpTopic& topic : m_topics)
        lstContents->addItem(topic.title);
    // If row 0 was not current, setting it re-enters ShowTopic through currentRowChanged, which
    // then finds the row already current.
    ShowTopic(0);
    // The keyboard starts in the Contents list: the arrow keys move through the topics.
    lstContents->setFocus();
    return true;
}

void HelpWindow::ShowTopic(int index)
{
    // Out-of-range indexes are ignored, among them -1, the row of a list with no current item.
    if (index < 0 || index >= m_topics.size())
        return;
    if (lstContents->currentRow() != index)
        lstContents->setCurrentRow(index);
    txtTopic->setHtml(m_topics.at(index).html);
}

int HelpWindow::CurrentTopic() const
{
    // This is -1 when no topic is selected.
    return lstContents->currentRow();
}

void HelpWindow::followLink(const QUrl& link)
{
    // For a link to "#usage" the fragment is "usage". An empty fragment never matches, even a
    // topic whose id is empty, and links to unknown topics do nothing.
    const QString target = link.fragment();
    for (qsizetype i = 0; i < m_topics.size(); ++i) {
        if (!target.isEmpty() && m_topics.at(i).id == target) {
            ShowTopic(int(i));
            return;
        }
    }
}

} // namespace platform
