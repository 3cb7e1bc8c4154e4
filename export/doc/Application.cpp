/*
 * Keeps an application's open documents in one owned vector that Application, Documents and
 * Document all reach through the Impl pointer, with the vector's last entry serving as the active
 * document. Documents::Add and Open append new Document objects, Item reads them 1-based,
 * Document::Close removes one, and Quit or the destructor clear them all. Opening keeps a file's
 * bytes unchanged and parses only its page, so such a document saves back byte for byte. SaveAs
 * works out the ".doc" name, checks the target, writes atomically and only then takes the new
 * path.
 */
#include "export/doc/DocModel.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace doc {

struct Application::Impl
{
    // Open documents; the last one is the active document.
    std::vector<std::unique_ptr<Document>> documents;
    // Documents keeps a pointer back to its owner, so it is built in the Impl constructor from the
    // Application's this rather than default-constructed.
    doc::Documents documentList;

    explicit Impl(Application* owner) : documentList(owner) {}
};

// Raised by requireEditable whenever a document's model holds the bytes of an opened file.
void ThrowNotEditable()
{
    throw Error(kErrNotAvailable, QStringLiteral("This document was opened from a file; it can be shown and "
                                                 "saved under another name, but not changed."));
}

void ThrowNoMember()
{
    throw Error(kErrNoMember, QStringLiteral("The requested member of the collection does not exist."));
}

Application::Application() : d(std::make_unique<Impl>(this)) {}

Application::~Application()
{
    // Documents refer back to the application while they close.
    d->documents.clear();
}

// A new document adds an empty string here, because FullName is the model's path, which only Open
// and SaveAs set.
QStringList Application::FileNames() const
{
    QStringList names;
    for (const auto& document : d->documents)
        names.append(document->FullName());
    return names;
}

Documents& Application::Documents()
{
    return d->documentList;
}

Document& Application::ActiveDocument()
{
    // Checked before back(), which on an empty vector would be undefined.
    if (d->documents.empty())
        throw Error(kErrNoDocument,
                    QStringLiteral("This command is not available because no document is open."));
    return *d->documents.back();
}

Selection Application::Selection()
{
    // ActiveDocument throws first when no document is open, so a Selection never holds a null
    // document.
    return doc::Selection(&ActiveDocument());
}

void Application::Quit()
{
    d->documents.clear();
    EndRunning();
}

Document& Documents::Add()
{
    // Document's constructor is private and Documents is its friend, so the object is made with
    // new here; make_unique could not reach that constructor.
    auto& documents = m_application->d->documents;
    documents.push_back(
        std::unique_ptr<Document>(new Document(m_application, std::make_unique<DocumentModel>())));
    return *documents.back();
}

Document& Documents::Open(const QString& fileName, bool readOnly)
{
    // Nothing is ever written back to the opened file, so read-only changes nothing here.
    Q_UNUSED(readOnly);
    QFile file(fileName);
    // Checked before opening, so a missing path or a folder gives kErrFileNotFound rather than
    // kErrCannotOpen.
    if (!QFileInfo(fileName).isFile())
        throw Error(kErrFileNotFound, QStringLiteral("This file could not be found.\n(%1)").arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(kErrCannotOpen,
                    QStringLiteral("'%1' cannot be read: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // Only the page is read back; text and tables are not rebuilt, which is why the bytes are kept
    // in opened and RichText returns them as they are.
    const std::optional<PageModel> page = ReadRichTextPage(bytes);
    if (!page)
        throw Error(kErrCannotOpen,
                    QStringLiteral("'%1' is not a document this program can open.").arg(fileName));

    auto model = std::make_unique<DocumentModel>();
    model->page = *page;
    model->opened = bytes;
    // An absolute path keeps FullName independent of the working directory.
    model->path = QFileInfo(fileName).absoluteFilePath();
    m_application->ShowIfVisible(model->path);
    auto& documents = m_application->d->documents;
    documents.push_back(std::unique_ptr<Document>(new Document(m_application, std::move(model))));
    return *documents.back();
}

int Documents::Count() const
{
    return int(m_application->d->documents.size());
}

Document& Documents::Item(int index)
{
    auto& documents = m_application->d->documents;
    // Index 1 is the oldest document and index Count the active one.
    if (index < 1 || index > int(documents.size()))
        ThrowNoMember();
    return *documents[size_t(index - 1)];
}

Document::Document(Application* application, std::unique_ptr<DocumentModel> model)
    : m_application(application), m_model(std::move(model))
{
}

Document::~Document() = default;

Tables Document::Tables()
{
    return doc::Tables(this);
}

PageSetup Document::PageSetup()
{
    return doc::PageSetup(this);
}

QByteArray Document::RichText() const
{
    // A new document is written out fresh on each call; an opened one returns the file's bytes
    // unchanged.
    return m_model->opened ? *m_model->opened : WriteRichText(*m_model);
}

void Document::SaveAs(const QString& fileName)
{
    QString path = fileName;
    // "report" becomes "report.doc"; "Report.DOC" is kept as it is.
    if (!path.endsWith(QStringLiteral(".doc"), Qt::CaseInsensitive))
        path += QStringLiteral(".doc");
    // fail always throws, so nothing after a failing check runs.
    const auto fail = [&path](const QString& cause) {
        throw Error(kErrCommandFailed,
                    QStringLiteral("The document could not be saved as '%1': %2").arg(path, cause));
    };
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        fail(QStringLiteral("the folder '%1' does not exist.").arg(target.absolutePath()));
    if (target.isDir())
        fail(QStringLiteral("a folder has that name."));
    // The file is replaced only once every byte was written and synced; the old one stays whole.
    QString cause;
    if (!platform::WriteFileAtomically(path, RichText(), &cause))
        fail(cause);
    // The path changes only after the write succeeded; a failed save leaves FullName as it was.
    m_model->path = QFileInfo(path).absoluteFilePath();
}

void Document::Close()
{
    auto& documents = m_application->d->documents;
    const auto self = std::find_if(documents.begin(), documents.end(),
                                   [this](const auto& document) { return document.get() == this; });
    // Taking ownership out of the list first keeps the list whole while this object goes.
    std::unique_ptr<Document> closing = std::move(*self);
    documents.erase(self);
}

QString Document::FullName() const
{
    return m_model->path;
}

} // namespace doc
