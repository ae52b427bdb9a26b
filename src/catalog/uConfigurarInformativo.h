#pragma once
// TfrmConfigurarInformativo: edits one callout ("Configurar Informativo"): the marker's title,
// size and colour with a live preview, and the text box's text, colours, font size, alignment and
// size (dragged with the grip at standard scale). "Salvar" writes the values into the callout and
// runs AoSalvar (the page stores it); "Cancelar" leaves the callout as it was.
#include <QDialog>
#include <QPointF>
#include <QPointer>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class TKvButton;
class TKvColorComboBox;
class TKvInformativo;

class TfrmConfigurarInformativo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfigurarInformativo(QWidget* parent = nullptr);

    TKvInformativo* Informativo() const { return FInformativo; }
    // Fills the dialog from the callout.
    void setInformativo(TKvInformativo* Value);
    // Run after "Salvar" has written the callout and closed the dialog.
    std::function<void()> AoSalvar;

    void trackSizeChange();
    void cbMarcadorCorChange();
    void cbCorFonteChange();
    void cbCorCaixaChange();
    void cbFontSizeChange();
    void btSalvarClick();
    void btCancelarClick();

    // The resize grip; Pos in the coordinates of Sender (the grip, rectTexto, rectInformacao or
    // the memo's viewport).
    void imgResizeMouseDown(QPointF Pos);
    void rectTextoMouseMove(QObject* Sender, Qt::MouseButtons Buttons, QPointF Pos);
    void rectTextoMouseUp();

    static constexpr int MaxTexto = 1500;

protected:
    void showEvent(QShowEvent* e) override;
    // Enter saves (as "Salvar" does) unless the text is being typed, where Ctrl+Enter saves.
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormCreate();
    void AjustarCaixaTexto();
    int TamanhoFonteEscolhido() const;

    QPointer<TKvInformativo> FInformativo;
    TKvInformativo* FPreview = nullptr;
    QLineEdit* edtTitulo;
    QSlider* trackSize;
    TKvColorComboBox* cbMarcadorCor;
    QWidget* layoutInformacao;
    TKvColorComboBox* cbCorFonte;
    QComboBox* cbFontSize;
    TKvColorComboBox* cbCorCaixa;
    QComboBox* cbAlinhamento;
    QWidget* rectTexto;
    QWidget* rectInformacao;
    QPlainTextEdit* memTexto;
    QWidget* imgResize;
    TKvButton* btSalvar;
    TKvButton* btCancelar;
    QWidget* FMover = nullptr;
    QPointF FStartPos;
    int FFontSizeGuardado = 12;
};

// The background of the marker preview for a marker colour: one that the marker stands out on.
QColor FundoPreviewMarcador(quint32 CorMarcador);
