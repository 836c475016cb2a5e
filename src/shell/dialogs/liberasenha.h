#pragma once
#include "platform/db/query.h"
#include "platform/ui/color.h"
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace shell {

class HubContext;

// The release dialog: another user who holds the right chooses his nickname
// and types his password, or the answer of his formula to the challenge
// number on the screen. Rights::AuthorizeBySupervisor creates it for
// one release.
class TLiberaSenha : public QDialog {
    Q_OBJECT
public:
    explicit TLiberaSenha(HubContext& hub, QWidget* parent = nullptr);

    // The challenge: five digits, none of them 0.
    QString challenge() const;
    // The reason panel asked for.
    void showReason(bool on);
    bool reasonShown() const { return reasonShown_; }
    // The challenge panel and the reason title in the caller's colour.
    void setReleaseColour(ui::TColor colour);

    // The check of "Enter": true when released (the dialog then closes); a
    // refusal shows its message, focuses the field to correct and ends with
    // a quiet abort.
    void AutorizacaoSenhaSigaClick();
    void AutorizacaoSenhaSaidaClick();

    // The release flag.
    bool released = false;
    // The right key being released.
    QString CampoSenha;

    QFrame* PnSenhaAutorizacao;
    QLabel* PnUsuario;
    QComboBox* ApelidoAutorizacaoSenha;
    QLabel* PnSenha;
    QLineEdit* SenhaAutorizacaoSenha;
    QLabel* PnNumeroRandomico;
    QPushButton* AutorizacaoSenhaSiga;
    QPushButton* AutorizacaoSenhaSaida;
    QFrame* PnMotivoLiberacao;
    QLabel* PnLabelMotivoAlteracao;
    QPlainTextEdit* MemoLiberacao;
    db::Query FreeDb;

    // The one-time answer of a formula to a challenge: the letters A to E
    // (capitals only) replaced by the challenge's digits and the result
    // evaluated. Empty when the formula cannot be evaluated or its value is
    // not a whole number: such a formula releases nothing.
    static QString FormulaAnswer(const QString& formula, const QString& challenge);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    HubContext& hub_;
    [[noreturn]] void refuse(const QString& text, QWidget* focus);
    void drawChallenge();
    bool reasonShown_ = false;
};

} // namespace shell
