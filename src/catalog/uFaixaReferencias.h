#pragma once
// TFaixaReferencias ("layReferencias"): the reference strip docked under the photos, details and
// boxes pages: the tool column (search, add, remove, group, folder intake), the reference tiles
// (scrReferencia, thumbnails read as they come into view), the grouping tabs (scrAbasHorz) with the
// grouping pop-up (popGrupo) and the loading bar. It fills itself from the catalog's references and
// the ERP's classification, keeps the product list in step with the catalog (adding and removing
// products) and writes the selected reference and the grouping into the window's TSelecao.
// Files: uFaixaReferencias.cpp (controls, loading, tabs, filter, selection, grouping pop-up) and
// uFaixaReferenciasProdutos.cpp (the tool column's product maintenance). User-interface thread only.
#include <QImage>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "uAbaGaleria.h"

class QCheckBox;
class QProgressBar;
class TAcoes;
class TButtonGallery;
class TCargaReferencias;
class TItemGaleria;
class TKvButton;
class TKvHorzScrollBox;
class TMiniaturasFaixa;
class TPopupCallout;
class TSelecao;
class TdmExterno;
class TdmGlobal;
struct TClassificacaoReferencia;

// Loading progress: a caption, and the bar's maximum (-1: unchanged, 0: busy) and value.
using TProgressoCarga = std::function<void(const QString& Texto, int Maximo, int Valor)>;

class TFaixaReferencias : public QWidget {
    Q_OBJECT
public:
    TFaixaReferencias(TSelecao* Selecao, TAcoes* Acoes, TdmGlobal* Global, TdmExterno* Externo,
                      QWidget* parent = nullptr);
    ~TFaixaReferencias() override;

    // Reads the references and their classification (taking what Carga read ahead when it still
    // serves) and makes the tiles; the old tiles stay when reading fails (thrown).
    void CarregarReferencias(std::unique_ptr<TCargaReferencias> Carga, const TProgressoCarga& Progresso);
    // Rebuilds the grouping tabs; Default: code of the tab to select, or empty for the first.
    // Primeira: the window was just shown (the first screen's thumbnails are asked for at once).
    void CriarAbasProduto(const QString& Default = QString(), bool Primeira = false);
    void SelecionarAba(TAbaGaleria* Aba);
    void SelecionarReferencia(TItemGaleria* Item);
    void FiltrarReferencias();
    void setApenasEmLinha(bool Value);
    bool ApenasEmLinha() const { return FApenasEmLinha; }
    // The ERP's default grouping (PEDVENDA / ABA_PADRAO), once.
    void LerAgrupamentoInicial();

    const QList<TItemGaleria*>& RefList() const { return FRefList; }
    QList<TItemGaleria*> ReferenciasVisiveis() const;  // the tiles shown, left to right
    const TAbasGaleria& Abas() const { return FAbas; }
    TAbaGaleria* SelectedTab() const { return FSelectedTab; }
    QString FilterOption() const { return FFilterOption; }
    // Reads the tiles' thumbnails as they come into view (in a worker thread).
    TMiniaturasFaixa* MiniaturasFaixa() const { return FMiniaturas; }
    // A batch of thumbnails is being read or the strip's view is about to be looked at.
    bool BuscandoMiniaturas() const;
    // Ends the thumbnail reader (the window is closing).
    void Encerrar();

    // The tool column's handlers (Sender: the button pressed).
    void acPesquisarExecute();
    void acAdicionarExecute();
    void acExcluirExecute(QObject* Sender);
    void acAgruparExecute(QObject* Sender);
    void acExcluirProdutoExecute();
    void acExcluirProdutoLinhaExecute();
    // From the catalog (kept in the trash, Origem saying where from) and the strip.
    // False when nothing was removed (told to the user): the strip and its selection stay as they were.
    bool ExcluirReferencias(const QStringList& Codigos, const QString& Origem = QStringLiteral("Produtos"));
    void scrAbasHorzMouseUp(QPointF Pos);              // Pos: viewport coordinates of scrAbasHorz
    QPoint PosicaoPopupExcluir(QWidget* Botao) const;  // where popupExcluir opens (screen)

private:
    void CriarComponentes();
    void CriarFerramentas();
    void CriarPopupGrupo();
    void popGrupoPopup();
    void AcaoAgrupamento(TTipoAbas Tipo);
    void chkApenasEmLinhaChange();
    // Appends a tile. Thumbnail: encoded first thumbnail (nullopt: read it; empty: none).
    TItemGaleria* AdicionarReferencia(const QString& Codigo, const QString& Descricao,
                                      const TClassificacaoReferencia& Classificacao,
                                      std::optional<QByteArray> Thumbnail = std::nullopt);
    static void AplicarClassificacao(TItemGaleria* Item, const TClassificacaoReferencia& c);

    TSelecao* FSelecao;
    TAcoes* FAcoes;
    TdmGlobal* FGlobal;
    TdmExterno* FExterno;
    QWidget *rectTools = nullptr, *rectBordarInferior = nullptr, *Layout6 = nullptr;
    TKvHorzScrollBox *scrReferencia = nullptr, *scrAbasHorz = nullptr;
    QWidget *layFotos = nullptr, *layAbas = nullptr;  // their contents
    QProgressBar* prgReferencias = nullptr;
    TFaceAba* layAbaHorz = nullptr;  // the tab template, never shown
    TPopupCallout* popGrupo = nullptr;
    QWidget* rectGrupoSelecao = nullptr;
    TKvButton *btGrupo = nullptr, *btLinha = nullptr, *btColecao = nullptr, *btMarca = nullptr;
    QCheckBox* chkApenasEmLinha = nullptr;
    QList<TButtonGallery*> FGalleryButtons;
    TMiniaturasFaixa* FMiniaturas = nullptr;
    QList<TItemGaleria*> FRefList;
    TAbasGaleria FAbas;
    TAbaGaleria* FSelectedTab = nullptr;
    QString FFilterOption;
    bool FApenasEmLinha = false;
    bool FAgrupamentoLido = false;
    bool FPrimeiraTela = false;  // the tabs of the window just shown are being made
};
