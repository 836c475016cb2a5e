// The pictures of a customer: the photo beside the list and the signature
// on the credit page, taken from a file or the clipboard, or cleared.
#include "parties/gercliente.h"
#include "shell/components/registerscreen.h"
#include "parties/photofile.h"
#include "shell/routines/storedpictures.h"
#include "shell/components/registerframe.h"
#include "shell/hub/context.h"
#include <QImage>

namespace parties::internal {

using namespace Qt::StringLiterals;

PhotoControls TGerCliente::pictureControls(QWidget* parent, const QString& field, const QString& name, const QString& buttons,
                                           const QString& hint, QSize size)
{
    return photoControls(parent, name, hint, size, buttons,
                         {.take = [this, field] { PegarFotoClick(field); },
                          .paste = [this, field] { CapturarFotoClick(field); },
                          .clear = [this, field] { ApagarFotoClick(field); }});
}

void TGerCliente::showPictures()
{
    const bool any = Cliente.isOpen() && Cliente.currentRow();
    for (auto [label, field] : {std::pair{ImLogo, u"FOTO"_s}, std::pair{ImAssinatura, u"ASSINATURA"_s}})
        showPhoto(label, any ? Cliente.fieldByName(field).asBytes() : QByteArray());
}

void TGerCliente::PegarFotoClick(const QString& field)
{
    if (Cliente.isEmpty() && !editing(Cliente))
        register_->insert();
    else if (!beginEdit())
        return;
    // A picture that cannot be read changes nothing; a bitmap is kept as a
    // JPEG, a JPEG as it came.
    const QByteArray bytes = pickPhotoFile(hub_, this);
    if (bytes.isEmpty())
        return;
    Cliente.fieldByName(field).setAsBytes(bytes);
    showPictures();
    register_->save();
}

void TGerCliente::CapturarFotoClick(const QString& field)
{
    const QImage image = clipboardPicture();
    if (image.isNull()) {
        shell::tellUser(u", não existe imagem na Área de Transferência !!!"_s, ui::clRed);
        return;
    }
    if (!beginEdit())
        return;
    Cliente.fieldByName(field).setAsBytes(shell::storedPicture(image));
    showPictures();
}

void TGerCliente::ApagarFotoClick(const QString& field)
{
    if (!beginEdit())
        return;
    Cliente.fieldByName(field).setNull();
    showPictures();
}

} // namespace parties::internal
