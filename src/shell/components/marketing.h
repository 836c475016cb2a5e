#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace shell {

// The program's version text ("4.50.000-110") and the word given on the
// command line, kept for the whole run.
extern QString VersaoPrograma;
extern QString ComandoInicial;

class FilmPlayer;

// The splash window shown while the long-lived forms are created: a picture
// (or one of the program folder's films, when there are any) and the
// vertical gauge `Andamento` (13 steps).
class TMarketing : public QWidget {
    Q_OBJECT
public:
    explicit TMarketing(const QString& programFolder = QString(), QWidget* parent = nullptr);

    static QString PegaVersao();
    // The version text of a version "major.minor.release.build".
    static QString versionText(const QString& fileVersion);
    static QString StrZero(qint64 number, int width);
    static QString Replicate(const QString& text, int count);
    static int StringParaInteiro(const QString& text);

    // Adds to the gauge and repaints.
    void advance(int steps);
    // " Zivara Fiscal - Versão " + version + suffix.
    void setCaptionSuffix(const QString& suffix);

    QLabel* Imagem = nullptr;
    QWidget* PnAndamento = nullptr;
    QProgressBar* Andamento = nullptr;
    QWidget* PnSinalo = nullptr;
    // The film being shown; null when the folder has none.
    FilmPlayer* Media = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void playFilm();
    QString programFolder_;
};

// The splash of the running program (null once the main menu freed it).
extern TMarketing* Marketing;

} // namespace shell
