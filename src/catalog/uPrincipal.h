#pragma once
// TfrmGaleria ("frmGaleria"), the catalog's one main window (frmGaleria()): a frame with the left column,
// page switching, the reference strip and tool column, the shared actions and menus, and the shared
// selection (reference, variant) announced by signals the pages (src/catalog/paginas) follow. Creating it
// opens the catalog, then the ERP (errors propagate). User-interface thread only.
#include <QIcon>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "uAbaGaleria.h"
#include "uPopupGrupo.h"

class QAction;
class QCheckBox;
class QFrame;
class QLineEdit;
class QMenu;
class QProgressBar;
class QStackedWidget;
class TButtonGallery;
class TItemGaleria;
class TKvButton;
class TKvHorzScrollBox;
class TKvImage;
class TMiniaturasFaixa;
class TPaginaCaixas;
class TPaginaDetalhes;
class TPaginaFotos;
class TPaginaMarketing;
class TTabButton;
class TdmExterno;
class TdmGlobal;
class TfrmCarregarReferencias;
class TCargaReferencias;
struct TClassificacaoReferencia;

class TfrmGaleria : public QWidget {
    Q_OBJECT
public:
    TfrmGaleria(TdmGlobal* Global, TdmExterno* Externo, QWidget* parent = nullptr);
    // Carga: the strip's rows being read ahead (TCargaReferencias), used by the first
    // CarregarReferencias when they come from this window's databases and no update script ran
    // since they were read; read again otherwise.
    TfrmGaleria(TdmGlobal* Global, TdmExterno* Externo, std::unique_ptr<TCargaReferencias> Carga,
                QWidget* parent = nullptr);
    ~TfrmGaleria() override;

    TdmGlobal* Global() const { return FGlobal; }
    TdmExterno* Externo() const { return FExterno; }
    TPaginaFotos* PaginaFotos() const { return FPaginaFotos; }
    TPaginaDetalhes* PaginaDetalhes() const { return FPaginaDetalhes; }
    TPaginaCaixas* PaginaCaixas() const { return FPaginaCaixas; }
    TPaginaMarketing* PaginaMarketing() const { return FPaginaMarketing; }

    // Starts decoding, on a worker thread, the large pictures the window draws as it is built and
    // first shown (the placeholders of the photo, detail and marketing viewers).
    static void PrepararImagens();
    // Loads the references, builds the tabs, shows the window (also on an error, then thrown).
    void CarregarReferencias(TfrmCarregarReferencias* Janela = nullptr);

    // Rebuilds the grouping tabs; Default: code of the tab to select, or empty for the first.
    void CriarAbasProduto(const QString& Default = QString());
    // Appends a reference tile. Thumbnail: encoded first thumbnail (nullopt: read it; empty: none).
    TItemGaleria* AdicionarReferencia(const QString& Codigo, const QString& Descricao, const QString& Linha,
                                      const QString& LinhaDescricao, const QString& Grupo,
                                      const QString& GrupoDescricao, const QString& Colecao,
                                      const QString& ColecaoDescricao, const QString& Marca,
                                      const QString& MarcaDescricao, const QString& EmLinhaFlag,
                                      std::optional<QByteArray> Thumbnail = std::nullopt);
    void SelecionarAba(TAbaGaleria* Aba);
    void FiltrarReferencias();
    void SelecionarReferencia(TItemGaleria* Item);
    void scrAbasHorzMouseUp(QPointF Pos);              // Pos: viewport coordinates of scrAbasHorz
    QList<TItemGaleria*> ReferenciasVisiveis() const;  // the tiles shown, left to right
    // Reads the strip tiles' thumbnails as they come into view (in a worker thread).
    TMiniaturasFaixa* MiniaturasFaixa() const { return FMiniaturas; }
    // A batch of thumbnails is being read or the strip's view is about to be looked at.
    bool BuscandoMiniaturas() const;

    const QList<TItemGaleria*>& RefList() const { return FRefList; }
    const TAbasGaleria& Abas() const { return FAbas; }
    TAbaGaleria* SelectedTab() const { return FSelectedTab; }
    QString FilterOption() const { return FFilterOption; }
    TTipoAbas TipoAbas() const { return FTipoAbas; }
    bool ApenasEmLinha() const { return FApenasEmLinha; }
    void setApenasEmLinha(bool Value);
    const QImage& ThumbSemImage() const { return FThumbSemImage; }
    QWidget* LastFocus() const { return FLastFocus; }
    void setLastFocus(QWidget* Value) { FLastFocus = Value; }
    TItemGaleria* SelectedRef() const { return FSelectedRef; }
    TItemGaleria* SelectedPad() const { return FSelectedPad; }
    void setSelectedPad(TItemGaleria* Item);  // by the photos page; emits PadronizacaoSelecionada
    void SelecionarPagina(TTabButton* Botao);
    void btFotosClick();
    // Handler stores Edit's text when editing ends, and once more if the window closes while it has focus.
    void RegistrarEdicao(QLineEdit* Edit, std::function<void(QObject* Sender)> Handler);
    const QList<TTabButton*>& TabButtons() const { return FTabButtons; }
    const QList<TButtonGallery*>& GalleryButtons() const { return FGalleryButtons; }
    void acExcluirExecute(QObject* Sender);
    void acAgruparExecute(QObject* Sender);
    void AbrirPopup(QWidget* Target, TPopupCallout* Popup, TPlacement Placement);
    void popGrupoPopup();
    void acGrupoExecute();
    void acLinhaExecute();
    void acColecaoExecute();
    void acMarcaExecute();
    void chkApenasEmLinhaChange();
    QPoint PosicaoPopupExcluir(QWidget* Botao) const;  // where popupExcluir opens (screen)
    QIcon ImagemAcao(int Indice) const;                // imgAcoes: 0 excluir ... 19 copiar imagem

    void acPesquisarExecute(QObject* Sender);
    void acAdicionarExecute(QObject* Sender);
    void acExcluirProdutoExecute();
    void acExcluirProdutoLinhaExecute();
    void ExcluirReferencias(const QStringList& Codigos);  // from the catalog and the strip
    // --- Forwarding to the pages ---
    void CarregarPadronizacao(const QString& Referencia);
    void AtualizarPadronizacoes();
    const QList<TItemGaleria*>& PadronList() const;
    void imagemProdutoDblClick(QObject* Sender);
    void CarregarDetalhes(int Index);
    void AtualizarDetalheInfo(QObject* Info);
    void CarregarCaixas();
    void CarregarMarketing(int Index);
    TKvImage* imagemProduto = nullptr;  // the photos page's imagemProduto

    // Components (object names as the form names them).
    QFrame* background = nullptr;
    QWidget *layPrincipal = nullptr, *rectOpcoes = nullptr, *rectGrupoSelecao = nullptr;
    TKvImage* imgLogo = nullptr;
    QStackedWidget* paginas = nullptr;
    QWidget *pgFotos = nullptr, *pgDetalhes = nullptr, *pgCaixas = nullptr, *pgMarketing = nullptr;
    QWidget *layReferencias = nullptr, *rectTools = nullptr, *rectBordarInferior = nullptr,
            *Layout6 = nullptr;
    TKvHorzScrollBox *scrReferencia = nullptr, *scrAbasHorz = nullptr;
    QWidget *layFotos = nullptr, *layAbas = nullptr;  // their contents
    QProgressBar* prgReferencias = nullptr;
    TFaceAba* layAbaHorz = nullptr;  // the tab template, never shown
    TPopupCallout* popGrupo = nullptr;
    TKvButton *btGrupo = nullptr, *btLinha = nullptr, *btColecao = nullptr, *btMarca = nullptr;
    QCheckBox* chkApenasEmLinha = nullptr;
    QMenu *popupExcluir = nullptr, *popupDetalhes = nullptr, *popupMarketing = nullptr;

    // Actions of the action list Acoes (captions and icons set; the pages connect theirs).
    QList<QAction*> Acoes;
    QAction *acPesquisar = nullptr, *acAdicionar = nullptr, *acExcluir = nullptr, *acAgrupar = nullptr,
            *acGrupo = nullptr, *acLinha = nullptr, *acColecao = nullptr, *acMarca = nullptr,
            *acExcluirProduto = nullptr, *acExcluirProdutoLinha = nullptr, *acRemoverImagem = nullptr,
            *acOcultarZivovero = nullptr, *acExibirZivovero = nullptr, *acImportarPadronizacoes = nullptr,
            *acCopiarImagemPadronizacao = nullptr, *acExcluirPadronizacoesBloqueadas = nullptr,
            *acImportarPasta = nullptr, *acDetalheImagem = nullptr, *acDetalheVideo = nullptr,
            *acDetalhe360 = nullptr, *acMarketingImagem = nullptr, *acMarketingVideo = nullptr;
    QList<QIcon> imgAcoes;

signals:
    void ReferenciasCarregadas();  // CarregarReferencias has shown the window (also after an error)
    void ReferenciaSelecionada(TItemGaleria* Referencia);  // the shared selection changed (null: none)
    void PadronizacaoSelecionada(TItemGaleria* Padronizacao);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void CriarComponentes();
    void CriarAcoes();
    void CriarPopupGrupo();
    void FormCreate();
    void FormClose();
    void paginasChange(int Indice);
    void AcaoAgrupamento(TTipoAbas Tipo);
    static void AplicarClassificacao(TItemGaleria* Item, const TClassificacaoReferencia& c);
    void LerAgrupamentoInicial();  // the ERP's default grouping (PEDVENDA / ABA_PADRAO)

    TdmGlobal* FGlobal;
    TdmExterno* FExterno;
    QPointer<TfrmCarregarReferencias> FCarregando;
    std::unique_ptr<TCargaReferencias> FCarga;
    TPaginaFotos* FPaginaFotos = nullptr;  // the pages, children of pgFotos ... pgMarketing
    TPaginaDetalhes* FPaginaDetalhes = nullptr;
    TPaginaCaixas* FPaginaCaixas = nullptr;
    TPaginaMarketing* FPaginaMarketing = nullptr;
    QPointer<QWidget> FLastFocus;
    QList<TItemGaleria*> FRefList;
    TMiniaturasFaixa* FMiniaturas = nullptr;
    QList<TTabButton*> FTabButtons;
    QList<TButtonGallery*> FGalleryButtons;
    TItemGaleria *FSelectedRef = nullptr, *FSelectedPad = nullptr;
    QImage FThumbSemImage;
    TAbasGaleria FAbas;
    TTipoAbas FTipoAbas = TTipoAbas::taLinha;
    TAbaGaleria* FSelectedTab = nullptr;
    QString FFilterOption;
    bool FApenasEmLinha = false;
    bool FAgrupamentoLido = false;
    bool FPrimeiraTela = false;  // CarregarReferencias is making the tabs of the window just shown
};

TfrmGaleria* frmGaleria();  // the program's one catalog window (null before the login created it)
