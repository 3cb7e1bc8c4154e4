#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

namespace platform {

// One running program per key (Plandeck uses its program folder, so that two copies of the program
// in different folders still run side by side). The first process to claim the key listens on a
// local socket named after it; a later one finds it there, asks it to come forward and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one that runs the key: it listens from now on. False when
    // another process runs it; that one has been asked to come forward, and this one should end.
    bool claim();

    // The local socket name of a key: the same for every spelling of the same folder.
    static QString serverName(const QString& key);

signals:
    // A later start of the program asked this one to come forward.
    void activationRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

// Shows a window in front of the others: visible, not minimized, raised and active.
void BringToFront(QWidget& window);

} // namespace platform
