#pragma once
// What the parts of the product register share: its title, the columns its
// lists read, the captions of the product's fields and the lookup tables
// behind the classification captions.
#include <QHash>
#include <QString>

namespace stock::internal {

// The register's title, before the count of products shown.
extern const QString kProductRegisterCaption;
// The columns every list of the register reads (the pictures are read apart).
QString camposEstoque();
// The caption of a field on the tabs (the field itself when it has none),
// and the field of a caption (empty when none has it).
QString fieldCaption(const QString& field);
QString captionField(const QString& caption);
// The lookup table behind a classification caption, by field.
extern const QHash<QString, QString> kCaptionTables;

} // namespace stock::internal
