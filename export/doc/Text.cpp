// Typing at the insertion point, character and paragraph formats, and the page.
#include "export/doc/DocModel.h"

#include <QRegularExpression>

namespace doc {

namespace {

DocumentModel& editable(Document* document)
{
    DocumentModel& model = document->model();
    if (model.opened)
        ThrowNotEditable();
    return model;
}

void requireRange(bool inRange, const char* what)
{
    if (!inRange)
        throw Error(kErrBadArgument, QStringLiteral("The %1 is out of range.").arg(QLatin1String(what)));
}

constexpr double kPointsPerTwip = 1.0 / kTwipsPerPoint;

} // namespace

double FontFormat::Size() const
{
    return m_format->size;
}

void FontFormat::setSize(double points)
{
    requireRange(points >= 1 && points <= 1638, "font size");
    m_format->size = points;
}

QString FontFormat::Name() const
{
    return m_format->name;
}

void FontFormat::setName(const QString& name)
{
    requireRange(!name.trimmed().isEmpty(), "font name");
    m_format->name = name;
}

bool FontFormat::Bold() const
{
    return m_format->bold;
}

void FontFormat::setBold(bool bold)
{
    m_format->bold = bold;
}

int ParagraphFormat::Alignment() const
{
    return m_document->model().insertionParagraph().alignment;
}

void ParagraphFormat::setAlignment(int alignment)
{
    requireRange(alignment >= kAlignParagraphLeft && alignment <= kAlignParagraphJustify,
                 "paragraph alignment");
    editable(m_document).insertionParagraph().alignment = alignment;
}

FontFormat Selection::Font()
{
    return FontFormat(&editable(m_document).typing);
}

ParagraphFormat Selection::ParagraphFormat()
{
    return doc::ParagraphFormat(m_document);
}

void Selection::TypeText(const QString& text)
{
    DocumentModel& model = editable(m_document);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList pieces = text.split(lineEnd);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            Paragraph& ended = model.insertionParagraph();
            ended.mark = model.typing;
            Paragraph next;
            next.alignment = ended.alignment;
            model.blocks.emplace_back(std::move(next));
        }
        if (pieces[i].isEmpty())
            continue;
        std::vector<Run>& runs = model.insertionParagraph().runs;
        // Text typed in the format of the run before it joins that run.
        if (!runs.empty() && runs.back().format.name == model.typing.name &&
            runs.back().format.size == model.typing.size && runs.back().format.bold == model.typing.bold)
            runs.back().text += pieces[i];
        else
            runs.push_back(Run{pieces[i], model.typing});
    }
    model.insertionParagraph().mark = model.typing;
}

TextRange Selection::Range()
{
    return TextRange(m_document);
}

int PageSetup::Orientation() const
{
    return m_document->model().page.landscape ? kOrientLandscape : kOrientPortrait;
}

void PageSetup::setOrientation(int orientation)
{
    requireRange(orientation == kOrientPortrait || orientation == kOrientLandscape, "orientation");
    const bool landscape = orientation == kOrientLandscape;
    PageModel& page = m_document->model().page;
    if (page.landscape == landscape)
        return;
    PageModel& changed = editable(m_document).page;
    std::swap(changed.width, changed.height);
    changed.landscape = landscape;
}

double PageSetup::PageWidth() const
{
    return m_document->model().page.width * kPointsPerTwip;
}

double PageSetup::PageHeight() const
{
    return m_document->model().page.height * kPointsPerTwip;
}

double PageSetup::LeftMargin() const
{
    return m_document->model().page.left * kPointsPerTwip;
}

double PageSetup::RightMargin() const
{
    return m_document->model().page.right * kPointsPerTwip;
}

double PageSetup::TopMargin() const
{
    return m_document->model().page.top * kPointsPerTwip;
}

double PageSetup::BottomMargin() const
{
    return m_document->model().page.bottom * kPointsPerTwip;
}

} // namespace doc
