#include "stock/product/pictures.h"
#include "shell/routines/storedpictures.h"
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

struct Food {
    const char* name;
    QRgb colour;
};
// The food pictures in their numbering.
const Food kFoods[] = {
    {"Lanche", 0xd9a441},     {"X-Burguer", 0xb5651d}, {"Cachorro Quente", 0xc0392b}, {"Pizza", 0xe67e22},
    {"Pastel", 0xf1c40f},     {"Salgado", 0xd35400},   {"Batata Frita", 0xf4d03f},    {"Prato Feito", 0x27ae60},
    {"Salada", 0x2ecc71},     {"Sopa", 0xca6f1e},      {"Refrigerante", 0x922b21},    {"Suco", 0xf39c12},
    {"Água", 0x5dade2},       {"Cerveja", 0xd4ac0d},   {"Café", 0x6e2c00},            {"Sorvete", 0xf5b7b1},
    {"Sobremesa", 0xa569bd},  {"Açaí", 0x5b2c6f},      {"Porção", 0xa04000},          {"Churrasco", 0x7b241c},
};

} // namespace

int foodPictureCount() { return int(std::size(kFoods)); }

QString foodPictureName(int number)
{
    return number >= 0 && number < foodPictureCount() ? QString::fromUtf8(kFoods[number].name) : QString();
}

QImage foodPicture(int number)
{
    if (number < 0 || number >= foodPictureCount())
        return {};
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(kFoods[number].colour));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(6, 4, 52, 40));
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRectF(0, 44, 64, 20), Qt::AlignCenter | Qt::TextWordWrap, foodPictureName(number));
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(6, 4, 52, 40), Qt::AlignCenter, QString::number(number));
    return image;
}

QByteArray photoOfPictureFile(const QString& file, QString* error)
{
    return shell::storedPictureFile(file, {}, error);
}

QString capturePath(const QString& folder, const QString& programFolder, const QString& company, const QString& code)
{
    QString base = folder.trimmed();
    if (base.isEmpty())
        base = programFolder + u"/foto"_s;
    while (base.size() > 1 && (base.endsWith(u'/') || base.endsWith(u'\\')))
        base.chop(1);
    return base + u'/' + company + code + u".bmp"_s;
}

} // namespace stock::internal
