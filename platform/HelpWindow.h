#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace platform {

// One topic of a help file: its anchor name, title and HTML body.
struct HelpTopic
{
    QString id;
    QString title;
    QString html;
};

// Splits a help file into its topics. A help file is one HTML page; every topic begins with an
// <h2> heading, whose text is the topic's title and whose id attribute (if any) is the name
// other topics link to with href="#id". A topic runs to the next <h2> or the end of the body.
QList<HelpTopic> ParseHelpTopics(const QString& html);

// The help viewer: a Contents tab listing the topics of a help file, and the chosen topic beside
// it. Links between topics move the Contents selection along.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Reads the help file. A file that is missing, unreadable or holds no topics is reported in a
    // message box titled "Plandeck Help" and gives false; the window then shows nothing.
    bool Open(const QString& path);

    const QList<HelpTopic>& Topics() const { return m_topics; }
    // Shows the topic with that index (its Contents entry becomes the current one).
    void ShowTopic(int index);
    int CurrentTopic() const;

    QTabWidget* const tabs;
    QListWidget* const lstContents;
    QTextBrowser* const txtTopic;

private:
    void followLink(const QUrl& link);

    QList<HelpTopic> m_topics;
};

} // namespace platform
