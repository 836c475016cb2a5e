#pragma once
#include "platform/ui/color.h"
#include <QPixmap>
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QObject;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSize;
class QWidget;

namespace shell {

class HubContext;
class TFormDazivid;

// The hub's small windows: notes, progress, stock count, the status line,
// the table repair window and the check list. Their widgets are the
// panels' own; the long jobs move the bars through the functions below.
class Panels {
public:
    explicit Panels(TFormDazivid& hub);
    ~Panels();
    Panels(const Panels&) = delete;
    Panels& operator=(const Panels&) = delete;
    // The panels of a hub, for code that includes this header alone.
    static Panels& of(HubContext& hub);

    // Scales a screen to the display; every screen calls it at its creation.
    void TipoVideo(QWidget* form);
    // Closes the hub window and hides every panel.
    void closeHubWindow();
    // The welcome note of a first access ("Primeiro"); other kinds show
    // nothing.
    void ShowSystemNotice(const QString& text, const QString& kind);

    void AskObservation(const QString& caption, ui::TColor colour, int top);
    // The text typed in the note panel (`MemoDescricao`): what the last
    // AskObservation was answered with, empty after its Esc.
    QString observationText() const;
    void ShowProgressWindow(const QString& caption, int maximum, int stepMaximum, int stepPosition);
    void ShowStockCount(const QString& mode, int horizontalOffset);
    void ShowStatusPanel(const QString& text);
    void ShowRepairProgressWindow(const QString& subject, const QString& action, int top);
    void PlaySoundFile(const QString& path);
    // The central data module's stock recount ("Contagem de Estoque"), or
    // its stand-in while the recount is not part of the program.
    void runStockCount();
    // Routines of other parts of the program that the panels start.
    std::function<void()> stopFullTableBuild;     // Esc during the full table build

    // The colours of the theme panel `CorSolida`.
    ui::TColor CorSolidaColor = 0xA00000;
    ui::TColor CorSolidaFontColor = 0xFFFFFF;
    // The picture of the status line, which the title bars of the look-up
    // windows show too (a null picture when there is none).
    QPixmap titlePicture() const;

    // The progress window.
    bool progressWindowShown() const;
    void setProgressPosition(int position);
    void hideProgressWindow();
    // The stock count window.
    void hideStockCountWindow();
    void setStockCountRange(int maximum);
    void setStockCountPosition(int position);
    void advanceStockCountStep();
    bool stockCountWindowShown() const;
    void setStockCountStepRange(int maximum);
    void setStockCountStep(int step);
    // The table repair window: its text line, the table bar and the row bar.
    bool repairWindowShown() const;
    int repairWindowHeight() const;
    void setRepairText(const QString& text);
    void setRepairTableRange(int maximum);
    void setRepairTablePosition(int position);
    void advanceRepairTable();
    void setRepairRowRange(int maximum);
    void setRepairRowPosition(int position);
    // The widgets the schema engine reports a table build on.
    struct RepairGauges {
        QLabel* label = nullptr;
        QProgressBar* tables = nullptr;
        QProgressBar* rows = nullptr;
    };
    RepairGauges repairGauges() const;

    // The hub's window: builds the panels, answers Esc (true when used) and
    // hides every panel.
    void build();
    bool escapePressed();
    void hideAll();

private:
    void OrdenaSaidaClick();
    void MemoObservacaoSigaClick();
    void ContagemEstoqueSigaClick();
    void CheckBoxSaidaClick();
    void SaidaGeral(QObject* sender);

    TFormDazivid& hub_;

    QFrame* PnObservacao = nullptr;
    QLabel* LbObservacao = nullptr;
    QPlainTextEdit* MemoDescricao = nullptr;
    QPushButton* MemoObservacaoSiga = nullptr;
    QPushButton* MemoObservacaoSaida = nullptr;

    QFrame* PnProgresso = nullptr;
    QProgressBar* GProgresso = nullptr;
    QProgressBar* Passo = nullptr;

    QFrame* PnContagemEstoque = nullptr;
    QProgressBar* ProgressoContagem = nullptr;
    QProgressBar* EtapaContagem = nullptr;
    QPushButton* ContagemEstoqueSiga = nullptr;
    QPushButton* ContagemEstoqueSaida = nullptr;

    QFrame* PnAlerta = nullptr;
    QLabel* ImagemAlerta = nullptr;
    QLabel* AlertaLabel = nullptr;

    QFrame* PnOrdenaArquivo = nullptr;
    QProgressBar* Progresso = nullptr;
    QProgressBar* ReparandoProgresso = nullptr;
    QProgressBar* ProgressoTotal = nullptr;
    QLabel* Ordenando = nullptr;
    QPushButton* OrdenaSiga = nullptr;
    QPushButton* OrdenaSaida = nullptr;

    QFrame* PnCheck = nullptr;
    QLabel* LbFiltro = nullptr;
    QListWidget* BoxCheck = nullptr;
    QPushButton* CheckBoxNenhum = nullptr;
    QPushButton* CheckBoxTodos = nullptr;
    QPushButton* CheckBoxSiga = nullptr;
    QPushButton* CheckBoxSaida = nullptr;
};

// The scale factor of the screens on a display of the given size.
double TipoVideoFactor(const QSize& screen);

} // namespace shell
