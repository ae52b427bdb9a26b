#pragma once
// TfrmGaleria ("frmGaleria"): the catalog's main window. It holds the whole selection state of the
// catalog (reference, variant, tab, detail, frame, box, marketing item) and the tile lists; tiles,
// tabs and buttons belong to the controls they are placed in. One instance per process, reached
// through frmGaleria(). Creating it opens the catalog and then the ERP connection (errors are
// raised from the constructor and nothing is left behind). User-interface thread only.
//
// The window is split by page into several files: uPrincipal.cpp (frame, pages, focus, closing),
// uPrincipalAcoes.cpp (actions, image list, pop-ups, grouping), uPrincipalReferencias.cpp (the
// reference strip), and one file per later page (uPrincipalFotos, uPrincipalProdutos,
// uPrincipalDetalhes, uPrincipalCaixas, uPrincipalMarketing, uPrincipalLayout) that owns that
// page's controls and operations.
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "uAbaGaleria.h"
#include "uPopupGrupo.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class TButtonGallery;
class TCaixa;
class TFrame360;
class TGradeLayout;
class TItemGaleria;
class TKvButton;
class TKvHorzScrollBox;
class TKvImage;
class TPopupCallout;
class TTabButton;
class TdmExterno;
class TdmGlobal;
class TfrmCarregarReferencias;

class TfrmGaleria : public QWidget {
    Q_OBJECT
public:
    TfrmGaleria(TdmGlobal* Global, TdmExterno* Externo, QWidget* parent = nullptr);
    ~TfrmGaleria() override;

    TdmGlobal* Global() const { return FGlobal; }
    TdmExterno* Externo() const { return FExterno; }

    // --- Reference strip (uPrincipalReferencias.cpp) ---
    // Loads every catalog reference with its ERP classification, builds the tabs and shows the
    // window; progress goes to the loading window when one is given. Errors stop the loading
    // after the window has been shown with what was loaded, then propagate.
    void CarregarReferencias(TfrmCarregarReferencias* Janela = nullptr);
    // Rebuilds the grouping tabs; Default: code of the tab to select, or empty for the first.
    void CriarAbasProduto(const QString& Default = QString());
    // Creates one reference tile and appends it to RefList. Thumbnail: the encoded first
    // thumbnail when the caller already has it (nullopt: read it with sqlThumbRef; an empty
    // array: the reference has none).
    TItemGaleria* AdicionarReferencia(const QString& Codigo, const QString& Descricao, const QString& Linha,
                                      const QString& LinhaDescricao, const QString& Grupo,
                                      const QString& GrupoDescricao, const QString& Colecao,
                                      const QString& ColecaoDescricao, const QString& Marca,
                                      const QString& MarcaDescricao, const QString& EmLinhaFlag,
                                      std::optional<QByteArray> Thumbnail = std::nullopt);
    void SelecionarAba(TAbaGaleria* Aba);
    void FiltrarReferencias();
    void SelecionarReferencia(TItemGaleria* Item);
    // Mouse release on the tab strip at Pos (viewport coordinates of scrAbasHorz).
    void scrAbasHorzMouseUp(QPointF Pos);
    // Grouping code / description of a reference for a grouping kind ("OUTROS" for an empty code).
    static QString CodigoAgrupamento(const TItemGaleria* Item, TTipoAbas Tipo);
    static QString DescricaoAgrupamento(const TItemGaleria* Item, TTipoAbas Tipo);
    // The tiles shown in the strip, left to right.
    QList<TItemGaleria*> ReferenciasVisiveis() const;

    const QList<TItemGaleria*>& RefList() const { return FRefList; }
    const TAbasGaleria& Abas() const { return FAbas; }
    TAbaGaleria* SelectedTab() const { return FSelectedTab; }
    TItemGaleria* SelectedRef() const { return FSelectedRef; }
    QString FilterOption() const { return FFilterOption; }
    TTipoAbas TipoAbas() const { return FTipoAbas; }
    bool ApenasEmLinha() const { return FApenasEmLinha; }
    void setApenasEmLinha(bool Value);
    const QImage& ThumbSemImage() const { return FThumbSemImage; }
    QWidget* LastFocus() const { return FLastFocus; }
    void setLastFocus(QWidget* Value) { FLastFocus = Value; }

    // --- Frame (uPrincipal.cpp) ---
    void SelecionarPagina(TTabButton* Botao);
    void btFotosClick();
    // A one-line edit of a page whose description is stored by Handler: Handler runs when the edit
    // is finished, and once more when the window closes while the edit has the focus.
    void RegistrarEdicao(QLineEdit* Edit, std::function<void(QObject* Sender)> Handler);
    const QList<TTabButton*>& TabButtons() const { return FTabButtons; }
    const QList<TButtonGallery*>& GalleryButtons() const { return FGalleryButtons; }

    // --- Actions, pop-ups and grouping (uPrincipalAcoes.cpp) ---
    void acExcluirExecute(QObject* Sender);
    void acAgruparExecute(QObject* Sender);
    void AbrirPopup(QWidget* Target, TPopupCallout* Popup, TPlacement Placement);
    void popGrupoPopup();
    void acGrupoExecute();
    void acLinhaExecute();
    void acColecaoExecute();
    void acMarcaExecute();
    void chkApenasEmLinhaChange();
    void imgLogoClick() {}
    // Where popupExcluir opens for a tool button (screen coordinates).
    QPoint PosicaoPopupExcluir(QWidget* Botao) const;
    // The twenty icons of imgAcoes (0 excluir ... 19 copiar imagem); the dialogs use them too.
    QIcon ImagemAcao(int Indice) const;

    // --- Photos page, Part "variant photos" (uPrincipalFotos.cpp) ---
    void CarregarPadronizacao(const QString& Referencia);
    void AtualizarPadronizacoes();
    QString CompressBitmap(const QImage& Bitmap);
    // Import from a file into Sender (imagemProduto; the menu's "Abrir" passes its control).
    void imagemProdutoDblClick(QObject* Sender);
    // The picture menu, opened on Alvo; "Colar" is enabled exactly when the clipboard holds a bitmap.
    void popupImagemPopup(QWidget* Alvo);
    void mnuImportarClick();
    void mnuSalvarImagemClick();
    void mnuCopiarClick();
    void mnuColarClick();
    // The variant menu, opened on Item (null: the empty part of the column).
    void popupPadronPopup(TItemGaleria* Item);
    void acRemoverImagemExecute();
    void acOcultarZivoveroExecute(QObject* Sender);  // acOcultarZivovero or acExibirZivovero
    void acCopiarImagemPadronizacaoExecute();
    void acExcluirPadronizacoesBloqueadasExecute();
    // Copies one variant's photo to the variants of the same product that have none.
    void CopiarImagemPadron(const QString& Produto, const QString& Padron);
    const QList<TItemGaleria*>& PadronList() const { return FPadronList; }
    TItemGaleria* SelectedPad() const { return FSelectedPad; }
    TItemGaleria* PopupItem() const { return FPopupItem; }
    QAction *mnuImportar = nullptr, *mnuSalvarImagem = nullptr, *mnuCopiar = nullptr, *mnuColar = nullptr;

    // --- Product maintenance (uPrincipalProdutos.cpp) ---
    void acPesquisarExecute(QObject* Sender);
    void acAdicionarExecute(QObject* Sender);
    void acExcluirProdutoExecute();
    void acExcluirProdutoLinhaExecute();
    // Deletes one product from the catalog and its tile from the strip.
    void ExcluirReferencia(const QString& Codigo);
    void acImportarPadronizacoesExecute();
    void edtRefDescricaoEnter();
    void edtRefDescricaoExit();
    // A change typed by the user (showing a description or the prompt is not one).
    void edtRefDescricaoChangeTracking();

    // --- Details page (uPrincipalDetalhes.cpp) ---
    void CarregarDetalhes(int Index);
    void AtualizarDetalheInfo(QObject* Info);

    // --- Boxes page (uPrincipalCaixas.cpp) ---
    void CarregarCaixas();

    // --- Marketing page (uPrincipalMarketing.cpp) ---
    void CarregarMarketing(int Index);

    // Components (object names as the form names them).
    QFrame* background = nullptr;
    QWidget* layPrincipal = nullptr;
    QWidget* rectOpcoes = nullptr;
    TKvImage* imgLogo = nullptr;
    QStackedWidget* paginas = nullptr;
    QWidget* pgFotos = nullptr;
    QWidget* pgDetalhes = nullptr;
    QWidget* pgCaixas = nullptr;
    QWidget* pgMarketing = nullptr;
    // Content area of each page above the reference strip (empty until its page is built).
    QWidget* conteudoFotos = nullptr;
    QWidget* conteudoDetalhes = nullptr;
    QWidget* conteudoCaixas = nullptr;
    QWidget* conteudoMarketing = nullptr;
    QWidget* rectInfo = nullptr;
    QLabel* lblReferencia = nullptr;
    QWidget* Rectangle13 = nullptr;
    QPlainTextEdit* edtRefDescricao = nullptr;
    QScrollArea* srcPadron = nullptr;
    QWidget* layPadron = nullptr;  // content of srcPadron
    TKvImage* imagemProduto = nullptr;
    QWidget* layReferencias = nullptr;
    QWidget* rectTools = nullptr;
    QWidget* rectBordarInferior = nullptr;
    QWidget* Layout6 = nullptr;
    TKvHorzScrollBox* scrReferencia = nullptr;
    QWidget* layFotos = nullptr;
    TKvHorzScrollBox* scrAbasHorz = nullptr;
    QWidget* layAbas = nullptr;  // content of scrAbasHorz
    QProgressBar* prgReferencias = nullptr;
    TFaceAba* layAbaHorz = nullptr;  // the tab template, never shown
    TPopupCallout* popGrupo = nullptr;
    TKvButton* btGrupo = nullptr;
    TKvButton* btLinha = nullptr;
    TKvButton* btColecao = nullptr;
    TKvButton* btMarca = nullptr;
    QWidget* rectGrupoSelecao = nullptr;
    QCheckBox* chkApenasEmLinha = nullptr;
    QMenu* popupExcluir = nullptr;
    QMenu* popupPadron = nullptr;
    QMenu* popupImagem = nullptr;
    QMenu* popupDetalhes = nullptr;
    QMenu* popupMarketing = nullptr;

    // Actions of the action list Acoes (captions and icons set; the later pages connect them).
    QList<QAction*> Acoes;
    QAction *acPesquisar = nullptr, *acAdicionar = nullptr, *acExcluir = nullptr, *acAgrupar = nullptr,
            *acGrupo = nullptr, *acLinha = nullptr, *acColecao = nullptr, *acMarca = nullptr,
            *acExcluirProduto = nullptr, *acExcluirProdutoLinha = nullptr, *acRemoverImagem = nullptr,
            *acOcultarZivovero = nullptr, *acExibirZivovero = nullptr, *acImportarPadronizacoes = nullptr,
            *acCopiarImagemPadronizacao = nullptr, *acExcluirPadronizacoesBloqueadas = nullptr,
            *acDetalheImagem = nullptr, *acDetalheVideo = nullptr, *acDetalhe360 = nullptr,
            *acMarketingImagem = nullptr, *acMarketingVideo = nullptr;
    QList<QIcon> imgAcoes;

signals:
    // Emitted when CarregarReferencias has shown the window (also after an error).
    void ReferenciasCarregadas();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // Building (uPrincipal.cpp / uPrincipalAcoes.cpp).
    void CriarComponentes();
    void CriarPaginaFotosBase();
    void CriarFaixaReferencias();
    void CriarAcoes();
    void CriarPopupGrupo();
    void FormCreate();
    void FormClose();
    void FormFocusChanged(QWidget* Antigo, QWidget* Novo);
    void CriarBotoesPaginas();
    void CriarBotoesGaleria();
    void paginasChange(int Indice);
    void AcaoAgrupamento(TTipoAbas Tipo);

    // Hooks of the later pages, each defined in that page's file.
    void CriarPaginaFotos();      // uPrincipalFotos.cpp
    void CriarProdutos();         // uPrincipalProdutos.cpp
    void CriarPaginaDetalhes();   // uPrincipalDetalhes.cpp: step 4 (drop-down arrow) and step 11
    void CriarFrames360();        // uPrincipalDetalhes.cpp: the 25 frame slots (step 15)
    void PararAnimacao360();      // uPrincipalDetalhes.cpp: stops timer360
    void CriarPaginaCaixas();     // uPrincipalCaixas.cpp
    void CriarPaginaMarketing();  // uPrincipalMarketing.cpp: step 4 (player bar hidden)
    void AplicarLayoutInicial();  // uPrincipalLayout.cpp: first preset of LayoutManager

    TdmGlobal* FGlobal;
    TdmExterno* FExterno;
    QPointer<TfrmCarregarReferencias> FCarregando;

    // Window state, in the form's declaration order.
    QPointer<QWidget> FLastFocus;
    QList<TItemGaleria*> FPadronList;
    QList<TItemGaleria*> FRefList;
    QList<TItemGaleria*> FDetalhes;
    QList<TItemGaleria*> FMarketing;
    QList<TTabButton*> FTabButtons;
    QList<TButtonGallery*> FGalleryButtons;
    TItemGaleria* FSelectedRef = nullptr;
    TItemGaleria* FSelectedPad = nullptr;
    TCaixa* FSelectedBox = nullptr;
    QImage FThumbSemImage;
    TItemGaleria* FPopupItem = nullptr;
    TItemGaleria* FSelectedDetail = nullptr;
    QList<TCaixa*> FCaixas;
    QList<TGradeLayout*> FGrades;
    QObject* FMover = nullptr;
    QPointF FInfoPos;
    TItemGaleria* FSelectedMark = nullptr;
    TAbasGaleria FAbas;
    TTipoAbas FTipoAbas = TTipoAbas::taLinha;
    TAbaGaleria* FSelectedTab = nullptr;
    QString FFilterOption;
    bool FApenasEmLinha = false;
    QList<TFrame360*> F360List;
    TFrame360* FSelectedFrame = nullptr;

    // Photos page and product maintenance (uPrincipalFotos*.cpp, uPrincipalProdutos.cpp).
    void SelecionarPadronizacao(TItemGaleria* Item);
    void ImportarImagem(QObject* Target, QImage Picture);
    QPointer<QWidget> FPopupImagemAlvo;  // the control popupImagem was opened on
    QString FArquivoAbrir;               // the file most recently opened in this window
};

// The program's one catalog window (null before the login created it).
TfrmGaleria* frmGaleria();
