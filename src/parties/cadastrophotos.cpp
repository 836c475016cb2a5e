// The photo of a person or a reseller: its picture and buttons beside the
// fields of a page, taken from a file or the clipboard, or taken away.
#include "parties/cadastrocliente.h"
#include "shell/components/registerscreen.h"
#include "parties/cadastroparts.h"
#include "shell/components/registerframe.h"
#include "parties/photofile.h"
#include "shell/routines/storedpictures.h"
#include "platform/ui/form.h"
#include "platform/db/query.h"
#include <QGridLayout>
#include <QLabel>

namespace parties::internal {

using namespace Qt::StringLiterals;

QLabel* TCadastroCliente::addPhoto(QWidget* page, const QString& suffix)
{
    const PhotoControls photo = photoControls(page, u"Foto"_s + suffix, u"Fotografia"_s, QSize(120, 140), u"Foto"_s + suffix,
                                              {.take = [this] { PegarFotoClick(); },
                                               .paste = [this] { CapturarFotoClick(); },
                                               .clear = [this] { ApagarFotoClick(); }});
    using namespace ui::layout;
    auto* grid = static_cast<QGridLayout*>(page->layout());
    grid->addLayout(Column{photo.picture, photo.take, photo.paste, photo.clear, Stretch{}}.create(), 0, grid->columnCount(),
                    grid->rowCount(), 1);
    return photo.picture;
}

void TCadastroCliente::showPhotoOfRow()
{
    QLabel* picture = mode_ == Mode::Staff ? FotoVendedor : mode_ == Mode::Resellers ? FotoRevenda : nullptr;
    if (!picture)
        return;
    const db::Query& q = *cur().data;
    showPhoto(picture, q.isOpen() && q.currentRow() ? q.fieldByName(u"foto"_s).asBytes() : QByteArray());
}

void TCadastroCliente::PegarFotoClick()
{
    if (mode_ != Mode::Staff && mode_ != Mode::Resellers)
        return;
    db::Query& q = *cur().data;
    if (!q.isOpen())
        return;
    if (q.isEmpty() && !editing(q))
        register_->insert();
    else if (!beginEdit(true))
        return;
    if (!editing(q))
        return;
    // A picture that cannot be read changes nothing.
    const QByteArray bytes = pickPhotoFile(hub_, this);
    if (bytes.isEmpty())
        return;
    q.fieldByName(u"foto"_s).setAsBytes(bytes);
    showPhotoOfRow();
    register_->save();
}

void TCadastroCliente::CapturarFotoClick()
{
    if (mode_ != Mode::Staff && mode_ != Mode::Resellers)
        return;
    const QImage image = clipboardPicture();
    if (image.isNull()) {
        shell::tellUser(u", não há Foto na Área de Transferência !!!"_s, ui::clYellow);
        return;
    }
    if (!beginEdit(true))
        return;
    cur().data->fieldByName(u"foto"_s).setAsBytes(shell::storedPicture(image));
    showPhotoOfRow();
}

void TCadastroCliente::ApagarFotoClick()
{
    if ((mode_ != Mode::Staff && mode_ != Mode::Resellers) || !beginEdit(true))
        return;
    cur().data->fieldByName(u"foto"_s).setNull();
    showPhotoOfRow();
}

} // namespace parties::internal
