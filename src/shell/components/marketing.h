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

    // Shows the window and returns once it is on the screen and painted, so
    // that the long steps of the start that follow leave it drawn.
    void showPainted();
    // Adds to the gauge and repaints.
    void advance(int steps);
    // The step of the start under way, written under the picture; one more
    // on the gauge.
    void setStep(const QString& text);
    // " Zivara Fiscal - Versão " + version + suffix.
    void setCaptionSuffix(const QString& suffix);

    QLabel* Imagem = nullptr;
    QWidget* PnAndamento = nullptr;
    QProgressBar* Andamento = nullptr;
    QWidget* PnSinalo = nullptr;
    QLabel* Etapa = nullptr;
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
