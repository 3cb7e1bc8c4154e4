/*
 * Builds the captions' narrow font. The first call registers fallback families for Arial Narrow,
 * and every call returns that family at the given size, semi-condensed, with a sans-serif hint.
 */
#include "platform/NarrowFont.h"

#include <QStringList>

namespace {

const QString kNarrowFamily = QStringLiteral("Arial Narrow");

void registerSubstitutes()
{
    // The static initializer runs the registration once, even when several threads call at the
    // same time.
    static const bool registered = [] {
        const QStringList substitutes = {
            QStringLiteral("Liberation Sans Narrow"),
            QStringLiteral("Nimbus Sans Narrow"),
            QStringLiteral("DejaVu Sans Condensed"),
            QStringLiteral("DejaVu Sans"),
        };
        QFont::insertSubstitutions(kNarrowFamily, substitutes);
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

QFont NarrowFont(qreal pointSize)
{
    registerSubstitutes();
    QFont font(kNarrowFamily);
    font.setPointSizeF(pointSize);
    font.setStretch(QFont::SemiCondensed);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
