#pragma once
#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace shell {
class HubContext;
}

namespace comms::internal {

// The quick activity: a title, a responsible and a description give a
// colleague an urgent task ("Fast job", due at once) without opening the
// activity register. Each "&Siga" registers one and empties the fields.
class TZivaraMegafone : public QDialog {
    Q_OBJECT
public:
    explicit TZivaraMegafone(shell::HubContext& hub, QWidget* parent = nullptr);

    void SigaInclusaoClick();

    QLineEdit* Titulo = nullptr;
    QComboBox* Responsavel = nullptr;
    QPlainTextEdit* Descricao = nullptr;
    QCheckBox* Privado = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    shell::HubContext& hub_;
};

// What one "&Siga" writes: the activity and its two steps, in one
// transaction; the number, or empty when nothing was written.
struct QuickActivity {
    QString titulo, responsavel, descricao;
    bool privado = false;
};
QString writeQuickActivity(shell::HubContext& hub, const QuickActivity& a);

} // namespace comms::internal
