#pragma once
// TfrmGaleria ("frmGaleria"), the catalog's one main window (frmGaleria()): a frame that owns the
// left column (logo, page buttons), the stacked pages, the reference strip docked under the photos,
// details and boxes pages, the action list (TAcoes) and the shared selection (TSelecao). The pages
// and the strip are made with the selection, the actions and the data modules; they never see the
// frame. Creating it opens the catalog, then the ERP (errors propagate). User-interface thread only.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;
class QStackedWidget;
class TAcoes;
class TCargaReferencias;
class TFaixaReferencias;
class TSelecao;
class TTabButton;
class TdmExterno;
class TdmGlobal;
enum class TPagina;

class TfrmGaleria : public QWidget {
    Q_OBJECT
public:
    TfrmGaleria(TdmGlobal* Global, TdmExterno* Externo, QWidget* parent = nullptr);
    // Carga: the strip's rows being read ahead (TCargaReferencias), used by CarregarReferencias
    // when they still serve this window's databases; read again otherwise.
    TfrmGaleria(TdmGlobal* Global, TdmExterno* Externo, std::unique_ptr<TCargaReferencias> Carga,
                QWidget* parent = nullptr);
    ~TfrmGaleria() override;

    // Starts decoding, on a worker thread, the large pictures the window draws as it is built and
    // first shown (the placeholders of the photo, detail and marketing viewers).
    static void PrepararImagens();
    // Loads the references (reporting Progresso as it goes), builds the tabs and shows the window,
    // also on an error, which is then thrown.
    void CarregarReferencias();

    TSelecao* Selecao() const { return FSelecao; }
    TAcoes* Acoes() const { return FAcoes; }
    TFaixaReferencias* Faixa() const { return FFaixa; }
    // Shows the page of a left-column button (btPagina0 ... btPagina3).
    void SelecionarPagina(TTabButton* Botao);
    void MostrarPagina(TPagina Pagina);
    void btFotosClick();

    // Handler stores Edit's text when editing ends, and once more if the window closes while it has focus.
    void RegistrarEdicao(QLineEdit* Edit, std::function<void(QObject* Sender)> Handler);
    QWidget* LastFocus() const { return FLastFocus; }
    void setLastFocus(QWidget* Value) { FLastFocus = Value; }

signals:
    // While the references load: a caption and the bar's maximum (-1: unchanged, 0: busy) and value.
    void Progresso(const QString& Texto, int Maximo, int Valor);
    void ReferenciasLidas();       // the strip is filled (or failed); the window is about to show
    void ReferenciasCarregadas();  // CarregarReferencias has shown the window (also after an error)

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void CriarComponentes();
    void FormCreate();
    void FormClose();
    void paginasChange(int Indice);
    // Selects a reference and its variant by code (with the tab they are under) and shows Pagina.
    void MostrarPadronizacao(const QString& Referencia, const QString& Padronizacao, TPagina Pagina);

    TdmGlobal* FGlobal;
    TdmExterno* FExterno;
    std::unique_ptr<TCargaReferencias> FCarga;
    TSelecao* FSelecao = nullptr;
    TAcoes* FAcoes = nullptr;
    TFaixaReferencias* FFaixa = nullptr;  // layReferencias
    QWidget* rectOpcoes = nullptr;
    QStackedWidget* paginas = nullptr;
    QList<QWidget*> FPaginas;  // pgFotos, pgDetalhes, pgCaixas, pgMarketing, pgCobertura
    QList<TTabButton*> FTabButtons;
    QPointer<QWidget> FLastFocus;
};

TfrmGaleria* frmGaleria();  // the program's one catalog window (null before the login created it)
