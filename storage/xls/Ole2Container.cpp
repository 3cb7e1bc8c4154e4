/*
 * Reads and writes the OLE2 compound file around a workbook through libgsf, working entirely in
 * memory. Reading finds the stream under one of three spellings and rejects files that only carry
 * an Excel 5.0/95 stream. When a KeptFile is given, reading also copies every other stream and
 * storage, with their class ids, into a tree of KeptEntry. Writing builds a new compound file: the
 * workbook stream goes first under its kept spelling, then the kept entries unchanged, with the
 * root class id restored. Every gsf object is held in a GPtr, so it is released even when an
 * XlsError is thrown.
 */
#include "storage/xls/Ole2Container.h"

#include "storage/xls/XlsFile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <memory>

namespace xls::ole2 {

namespace {

struct GObjectUnref
{
    // A null check lets a GPtr hold the result of a gsf call that returned nothing.
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
// The object is unreferenced when its GPtr leaves scope, including when an XlsError unwinds the
// stack.
template <typename T> using GPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree
{
    // Only ever reached with a real error: unique_ptr skips its deleter when it holds null.
    void operator()(GError* error) const { g_error_free(error); }
};

// The name Excel gives the stream, and the spellings other writers use.
constexpr const char* kWorkbookNames[] = {"Workbook", "WORKBOOK", "workbook"};
// Excel 5.0/95 (BIFF5/BIFF7) workbooks keep their data in a stream of this name.
constexpr const char* kOldBookNames[] = {"Book", "BOOK", "book"};

// The names are tried in order and the first that opens wins; the caller owns the returned
// reference and wraps it in a GPtr.
GsfInput* childByNames(GsfInfile* root, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i) {
        if (GsfInput* child = gsf_infile_child_by_name(root, names[i]))
            return child;
    }
    return nullptr;
}

// Every compound file starts with these eight bytes.
constexpr char kSignature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};

// Does nothing, so the messages it receives are dropped.
void ignoreLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// libgsf logs assertion failures on stderr when it meets a damaged file; the damage is reported to
// the user through XlsError instead.
void silenceContainerLogs()
{
    // The static is initialized only once, so the handlers are installed on the first call, and
    // later calls do nothing.
    static const bool silenced = [] {
        const auto levels = GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE);
        for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:utils"})
            g_log_set_handler(domain, levels, ignoreLog, nullptr);
        // Some of libgsf's warnings carry no domain; nothing else in the program logs through GLib.
        g_log_set_handler(nullptr, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE), ignoreLog,
                          nullptr);
        // The returned value only marks that the handlers are installed.
        return true;
    }();
    (void)silenced;
}

// True when the directory names one of the streams, whether or not it can be opened.
bool listsName(GsfInfile* root, const char* const* names, int count)
{
    // The walk reads directory names without opening any child, so it can tell a stream that is
    // listed but unreadable from one that is absent.
    const int children = gsf_infile_num_children(root);
    for (int i = 0; i < children; ++i) {
        const char* child = gsf_infile_name_by_index(root, i);
        // A name that cannot be read is skipped.
        for (int n = 0; child && n < count; ++n) {
            if (qstrcmp(child, names[n]) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

bool IsCompoundFile(const QByteArray& bytes)
{
    // Only the start of the bytes is compared, so a truncated file with a correct start still
    // counts as a compound file.
    return bytes.startsWith(QByteArray::fromRawData(kSignature, sizeof kSignature));
}

QByteArray ReadWorkbookStream(const QByteArray& file)
{
    // The overload without kept reads only the workbook stream and copies nothing else.
    return ReadWorkbookStream(file, nullptr);
}

namespace {

QByteArray classIdOf(GsfInfile* storage)
{
    // Only MSOLE storages carry a class id; any other storage yields an empty array, which the
    // writers then leave unset.
    if (!GSF_IS_INFILE_MSOLE(storage))
        return {};
    guint8 id[16];
    if (!gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(storage), id))
        return {};
    return QByteArray(reinterpret_cast<const char*>(id), sizeof id);
}

// Reads every entry of a storage except `skip` (the Workbook stream, held apart), depth first.
std::vector<KeptEntry> readEntries(GsfInfile* storage, GsfInput* skip, int depth)
{
    // This depth cap bounds the recursion when a damaged directory nests storages endlessly.
    if (depth > 32)
        throw XlsError(QStringLiteral("The file is damaged: its storages nest too deeply."));
    std::vector<KeptEntry> entries;
    const int count = gsf_infile_num_children(storage);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(storage, i);
        GPtr<GsfInput> child(gsf_infile_child_by_index(storage, i));
        if (!child || !name)
            throw XlsError(QStringLiteral("The file is damaged: one of its streams cannot be opened."));
        // The workbook stream is matched by name and skipped only at the root; a same-named entry
        // inside a substorage is kept.
        if (skip && qstrcmp(name, gsf_input_name(skip)) == 0 && depth == 0)
            continue;
        KeptEntry entry;
        entry.name = QByteArray(name);
        // A child that opens as an infile with a non-negative child count is treated as a storage;
        // anything else is read as a stream.
        if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0) {
            entry.storage = true;
            entry.classId = classIdOf(GSF_INFILE(child.get()));
            entry.children = readEntries(GSF_INFILE(child.get()), nullptr, depth + 1);
        } else {
            const gsf_off_t size = gsf_input_size(child.get());
            // A negative size, or one above 2^30 bytes, is rejected before the buffer is
            // allocated.
            if (size < 0 || size > (gsf_off_t(1) << 30))
                throw XlsError(QStringLiteral("The file is damaged: a stream is larger than the file."));
            entry.data.resize(qsizetype(size));
            // A zero-length stream skips the read and keeps an empty buffer.
            if (size > 0 &&
                !gsf_input_read(child.get(), size_t(size), reinterpret_cast<guint8*>(entry.data.data())))
                throw XlsError(QStringLiteral("The file is damaged: the stream \"%1\" cannot be read.")
                                   .arg(QString::fromUtf8(name)));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool writeEntries(GsfOutfile* storage, const std::vector<KeptEntry>& entries)
{
    for (const KeptEntry& entry : entries) {
        // The storage flag chosen here decides whether the child is a storage or a stream.
        GPtr<GsfOutput> child(gsf_outfile_new_child(storage, entry.name.constData(), entry.storage));
        if (!child)
            return false;
        bool written = true;
        if (entry.storage) {
            if (entry.classId.size() == 16)
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(child.get()),
                                               reinterpret_cast<const guint8*>(entry.classId.constData()));
            written = writeEntries(GSF_OUTFILE(child.get()), entry.children);
        } else if (!entry.data.isEmpty()) {
            written = gsf_output_write(child.get(), size_t(entry.data.size()),
                                       reinterpret_cast<const guint8*>(entry.data.constData()));
        }
        // The close comes before the check of written, so a child is closed even when writing it
        // failed; the first failure stops the loop.
        if (!gsf_output_close(child.get()) || !written)
            return false;
    }
    return true;
}

} // namespace

QByteArray ReadWorkbookStream(const QByteArray& file, KeptFile* kept)
{
    // Logs are silenced before libgsf touches the bytes, because that is when damaged input makes
    // it log.
    silenceContainerLogs();
    GPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()),
                                              gsf_off_t(file.size()), FALSE));
    if (!input)
        throw XlsError(QStringLiteral("The file could not be read."));
    GError* rawError = nullptr;
    GPtr<GsfInfile> root(gsf_infile_msole_new(input.get(), &rawError));
    // The error is owned at once so that it is freed on every path out of this function.
    std::unique_ptr<GError, GErrorFree> error(rawError);
    if (!root) {
        const QString detail =
            error ? QStringLiteral(" (%1)").arg(QString::fromUtf8(error->message)) : QString();
        // The signature test decides the message: damaged when the bytes look like a compound
        // file, not a workbook otherwise.
        if (IsCompoundFile(file)) {
            throw XlsError(
                QStringLiteral("The file is damaged: its compound document structure cannot be read%1.")
                    .arg(detail));
        }
        throw XlsError(QStringLiteral("The file is not an Excel 97-2003 workbook%1.").arg(detail));
    }
    GPtr<GsfInput> stream(childByNames(root.get(), kWorkbookNames, 3));
    if (!stream) {
        // A stream under an Excel 5.0/95 name is the only reason given for refusing an older
        // workbook.
        GPtr<GsfInput> old(childByNames(root.get(), kOldBookNames, 3));
        if (old) {
            throw XlsError(QStringLiteral("The file was saved in an old Excel format (Excel 5.0/95); only "
                                          "Excel 97-2003 workbooks can be read."));
        }
        // A workbook name that is listed but cannot be opened means damage, not a missing stream.
        if (listsName(root.get(), kWorkbookNames, 3))
            throw XlsError(QStringLiteral("The file is damaged: its Workbook stream cannot be opened."));
        throw XlsError(QStringLiteral("The file is not an Excel workbook: it has no Workbook stream."));
    }
    if (kept) {
        // The actual spelling is kept so that the write uses the same stream name.
        kept->workbookStreamName = QByteArray(gsf_input_name(stream.get()));
        kept->rootClassId = classIdOf(root.get());
        // The stream is passed so that readEntries leaves it out of the kept entries.
        kept->entries = readEntries(root.get(), stream.get(), 0);
    }
    const gsf_off_t size = gsf_input_size(stream.get());
    // A stream cannot be larger than the whole file, so such a size means damage.
    if (size < 0 || size > gsf_off_t(file.size()))
        throw XlsError(QStringLiteral("The file is damaged: its Workbook stream is larger than the file."));
    // Left uninitialized because the read that follows fills every byte.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (size > 0 && !gsf_input_read(stream.get(), size_t(size), reinterpret_cast<guint8*>(bytes.data()))) {
        throw XlsError(QStringLiteral("The file is damaged: its Workbook stream cannot be read completely."));
    }
    return bytes;
}

QByteArray WrapWorkbookStream(const QByteArray& stream, const KeptFile* kept)
{
    // The compound file is assembled in memory and copied out at the end.
    GPtr<GsfOutput> sink(gsf_output_memory_new());
    GPtr<GsfOutfile> root(gsf_outfile_msole_new(sink.get()));
    if (!root)
        throw XlsError(QStringLiteral("The workbook could not be written: no compound document."));
    if (kept && kept->rootClassId.size() == 16)
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(root.get()),
                                       reinterpret_cast<const guint8*>(kept->rootClassId.constData()));
    // Without a kept file, the stream takes the name Excel gives it.
    const QByteArray name = kept ? kept->workbookStreamName : QByteArrayLiteral("Workbook");
    GPtr<GsfOutput> child(gsf_outfile_new_child(root.get(), name.constData(), FALSE));
    bool written = child && gsf_output_write(child.get(), size_t(stream.size()),
                                             reinterpret_cast<const guint8*>(stream.constData()));
    // The child is closed whenever it exists, even after a failed write, and both results are
    // combined.
    written = child && gsf_output_close(child.get()) && written;
    // The stream's reference is released before the kept entries are added beside it.
    child.reset();
    if (kept)
        written = writeEntries(GSF_OUTFILE(root.get()), kept->entries) && written;
    // The root is always closed, and its result is combined with the earlier ones.
    written = gsf_output_close(GSF_OUTPUT(root.get())) && written;
    if (!written)
        throw XlsError(QStringLiteral("The workbook could not be written into its compound document."));
    auto* memory = GSF_OUTPUT_MEMORY(sink.get());
    const guint8* bytes = gsf_output_memory_get_bytes(memory);
    // QByteArray copies the bytes here, before the sink that owns them is released when the
    // function returns.
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(gsf_output_size(sink.get())));
}

} // namespace xls::ole2
