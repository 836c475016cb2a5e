#pragma once
// The photo of a register's row: read from a picture file the user picks,
// and shown in a label.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>

class QImage;
class QLabel;
class QPushButton;
class QWidget;
namespace shell {
class HubContext;
}

namespace parties::internal {

// Shows a photo field's bytes in a label, scaled to fit; empty for none.
void showPhoto(QLabel* label, const QByteArray& bytes);

// The picture on the clipboard: an image, or picture bytes of a type Qt's
// image readers know; null when there is none.
QImage clipboardPicture();

// A photo of a row and its buttons: the framed picture (`name`, its tip,
// its size) and "Pegar" + `buttons` ("Pegar Foto de Arquivo"), "Capturar" +
// `buttons` ("Capturar Foto de Câmera") and "Apagar" + `buttons` ("Apagar
// Foto"), which take no focus and run their action guarded.
struct PhotoControls {
    QLabel* picture = nullptr;
    QPushButton* take = nullptr;
    QPushButton* paste = nullptr;
    QPushButton* clear = nullptr;
};
struct PhotoActions {
    std::function<void()> take, paste, clear;
};
PhotoControls photoControls(QWidget* parent, const QString& name, const QString& tip, QSize size, const QString& buttons,
                            PhotoActions actions);

// A picture file the user picks (from the program's bmp folder) as a photo
// field keeps it (shell::storedPictureFile); empty when none was picked, or when it cannot be read
// (the user is told why).
QByteArray pickPhotoFile(shell::HubContext& hub, QWidget* parent);

} // namespace parties::internal
