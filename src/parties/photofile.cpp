/*
 * Decodes stored picture bytes for display in a label and brings new pictures in from the
 * clipboard or from a file. photoControls makes the framed label and its three buttons and ties
 * them to actions the caller supplies. Those actions decide what becomes of a picture:
 * clipboardPicture and pickPhotoFile just hand one back and change no record.
 */
#include "parties/photofile.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "shell/components/registerframe.h"
#include "shell/hub/context.h"
#include "shell/routines/storedpictures.h"
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace parties::internal {

void showPhoto(QLabel* label, const QByteArray& bytes)
{
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    // Bytes that are empty or cannot be decoded leave the image null; it still goes through
    // framedPicture, so the photo of the row shown before does not stay in the label.
    label->setPixmap(shell::framedPicture(image, label->contentsRect().size()));
}

QImage clipboardPicture()
{
    QImage image;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return image;
    if (data->hasImage())
        image = qvariant_cast<QImage>(data->imageData());
    // Does nothing when the image was found above. Otherwise the first format that decodes wins:
    // with text/html and image/png on offer, the first is skipped and the PNG bytes are read.
    for (const QString& format : data->formats()) {
        if (!image.isNull())
            break;
        if (format.startsWith(QLatin1String("image/")))
            image.loadFromData(data->data(format));
    }
    return image;
}

PhotoControls photoControls(QWidget* parent, const QString& name, const QString& tip, QSize size, const QString& buttons,
                            PhotoActions actions)
{
    PhotoControls c;
    c.picture = ui::label(parent, name);
    c.picture->setToolTip(tip);
    c.picture->setFixedSize(size);
    c.picture->setFrameShape(QFrame::Box);
    c.picture->setAlignment(Qt::AlignCenter);
    auto button = [&](const char* verb, const QString& caption, std::function<void()> action) {
        QPushButton* b = ui::button(parent, QLatin1String(verb) + buttons, caption, Qt::NoFocus);
        // With parent as the context object, the connection ends when parent is destroyed, so the
        // action cannot run after it.
        QObject::connect(b, &QPushButton::clicked, parent, [action = std::move(action)] { ui::runGuarded(action); });
        return b;
    };
    c.paste = button("Capturar", QStringLiteral("Capturar Foto de Câmera"), std::move(actions.paste));
    c.take = button("Pegar", QStringLiteral("Pegar Foto de Arquivo"), std::move(actions.take));
    c.clear = button("Apagar", QStringLiteral("Apagar Foto"), std::move(actions.clear));
    return c;
}

QByteArray pickPhotoFile(shell::HubContext& hub, QWidget* parent)
{
    const QString file = ui::OpenFileName(
        parent, QString::fromLatin1(shell::kPictureFileFilter), hub.programFolder() + QStringLiteral("/bmp"));
    if (file.isEmpty() || !QFileInfo::exists(file))
        return {};
    QString error;
    const QByteArray bytes = shell::storedPictureFile(file, {}, &error);
    // Cancelling has already returned in silence; empty bytes here mean that the chosen file could
    // not be read.
    if (bytes.isEmpty())
        shell::tellUser(QStringLiteral(", não foi possível ler a imagem [") + file + QStringLiteral("]: ") + error, ui::clRed);
    return bytes;
}

} // namespace parties::internal
