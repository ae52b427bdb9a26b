/*
 * Shows the catalog's references as a row of tiles, with grouping tabs below and a column of tool
 * buttons on the left. CarregarReferencias makes the tiles, hidden, into FRefList;
 * CriarAbasProduto then builds a tab per distinct grouping code and selects one. SelecionarAba
 * stores that tab's code in FFilterOption, has FiltrarReferencias lay out the matching tiles and
 * selects the first of them. The selected tile and the grouping are held by FSelecao, while
 * FMiniaturas brings in the thumbnails. After a load the tabs must be built again, as they come
 * from the tiles' classification.
 */
#include "uFaixaReferencias.h"

#include "uAcoes.h"
#include "uButtonGallery.h"
#include "uCargaReferencias.h"
#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uFormas.h"
#include "uItemGaleria.h"
#include "uKvButton.h"
#include "uKvHorzScrollBox.h"
#include "uMiniaturasFaixa.h"
#include "uPopupGrupo.h"
#include "uResources.h"
#include "uSelecao.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// The arrow goes on the side that faces the target: a popup to the right points left, one above
// points down. Another placement leaves the arrow and margin as they were.
void AbrirPopup(QWidget* Target, TPopupCallout* Popup, TPlacement Placement)
{
    Popup->setPlacement(Placement);
    Popup->setPlacementTarget(Target);
    if (Placement == TPlacement::Right) {
        Popup->Callout()->setCalloutPosition(TCalloutPosition::Left);
        Popup->setMarginBottom(5);
    } else if (Placement == TPlacement::Top) {
        Popup->Callout()->setCalloutPosition(TCalloutPosition::Bottom);
        Popup->setMarginBottom(0);
    }
    Popup->Popup();
}
}

TFaixaReferencias::TFaixaReferencias(TSelecao* Selecao, TAcoes* Acoes, TdmGlobal* Global, TdmExterno* Externo,
                                     QWidget* parent)
    : QWidget(parent), FSelecao(Selecao), FAcoes(Acoes), FGlobal(Global), FExterno(Externo)
{
    setObjectName(u"layReferencias"_s);
    // The order matters: CriarFerramentas puts its buttons into rectTools, which CriarComponentes
    // creates.
    CriarComponentes();
    CriarPopupGrupo();
    CriarFerramentas();
    connect(FSelecao, &TSelecao::ReferenciaPedida, this, &TFaixaReferencias::SelecionarReferencia);
    // Looks through the whole list without stopping at the first match, so each tile with this
    // code gets the new picture.
    connect(FSelecao, &TSelecao::MiniaturaMudou, this,
            [this](const QString& Referencia, const QByteArray& Miniatura) {
                for (TItemGaleria* t : std::as_const(FRefList))
                    if (t->Reference() == Referencia)
                        t->setThumbnailData(Miniatura);
            });
    // Pairs each shared action with the method that carries it out, so a menu entry, a popup
    // button or other code triggering the action ends up in the same place.
    const struct {
        TAcao acao;
        std::function<void()> executar;
    } acoes[] = {{TAcao::acGrupo, [this] { AcaoAgrupamento(TTipoAbas::taGrupo); }},
                 {TAcao::acLinha, [this] { AcaoAgrupamento(TTipoAbas::taLinha); }},
                 {TAcao::acColecao, [this] { AcaoAgrupamento(TTipoAbas::taColecao); }},
                 {TAcao::acMarca, [this] { AcaoAgrupamento(TTipoAbas::taMarca); }},
                 {TAcao::acExcluirProduto, [this] { acExcluirProdutoExecute(); }},
                 {TAcao::acExcluirProdutoLinha, [this] { acExcluirProdutoLinhaExecute(); }},
                 {TAcao::acPesquisar, [this] { acPesquisarExecute(); }},
                 {TAcao::acAdicionar, [this] { acAdicionarExecute(); }}};
    for (const auto& a : acoes)
        connect(FAcoes->Acao(a.acao), &QAction::triggered, this, a.executar);
}

// FMiniaturas was given a pointer to FRefList. That member is gone by the time QWidget deletes its
// child objects, so the thumbnail work is ended first.
TFaixaReferencias::~TFaixaReferencias() { Encerrar(); }

void TFaixaReferencias::Encerrar() { FMiniaturas->Encerrar(); }

void TFaixaReferencias::CriarComponentes()
{
    // The sum of the black line (5), the tiles (113) and the tabs (34); a change to one of them
    // has to be made here too.
    setFixedHeight(152);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 0, 0, 0);
    l->setSpacing(0);

    rectTools = new TRetangulo(this, Qt::white, QColor(0xFF8D8E92), 2, Qt::RightEdge);
    rectTools->setObjectName(u"rectTools"_s);
    rectTools->setFixedWidth(50);
    l->addWidget(rectTools);

    auto* coluna = new QVBoxLayout;
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    l->addLayout(coluna, 1);
    rectBordarInferior = new TRetangulo(this, Qt::black);
    rectBordarInferior->setObjectName(u"rectBordarInferior"_s);
    rectBordarInferior->setFixedHeight(5);
    coluna->addWidget(rectBordarInferior);

    Layout6 = new QWidget(this);
    Layout6->setObjectName(u"Layout6"_s);
    coluna->addWidget(Layout6, 1);
    auto* l6 = new QVBoxLayout(Layout6);
    l6->setContentsMargins(0, 0, 0, 0);
    l6->setSpacing(0);

    scrReferencia = new TKvHorzScrollBox(Layout6);
    scrReferencia->setObjectName(u"scrReferencia"_s);
    scrReferencia->setMinimumHeight(113);
    layFotos = new QWidget;
    layFotos->setObjectName(u"layFotos"_s);
    // The width starts at 0 and is set by FiltrarReferencias to fit the tiles shown.
    layFotos->resize(0, 95);
    scrReferencia->setConteudo(layFotos);
    l6->addWidget(scrReferencia, 1);
    // The tiles' thumbnails are read as they come into view, on a catalog connection of their own.
    FMiniaturas = new TMiniaturasFaixa(
        scrReferencia, &FRefList,
        [this] {
            // The connection data are read when this function is called, not copied while the
            // strip is being built.
            const TKvConnection* c = FGlobal->sqlConn;
            return TBuscaMiniaturas::TLocal{c->DatabaseName, c->UserName, c->Password};
        },
        this);

    scrAbasHorz = new TKvHorzScrollBox(Layout6);
    scrAbasHorz->setObjectName(u"scrAbasHorz"_s);
    scrAbasHorz->setFixedHeight(34);
    scrAbasHorz->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layAbas = new QWidget;
    layAbas->setObjectName(u"layAbas"_s);
    layAbas->resize(0, 35);
    scrAbasHorz->setConteudo(layAbas);
    // The tabs let mouse events through, so a click on one arrives at the scroll box and
    // scrAbasHorzMouseUp works out which tab was meant.
    scrAbasHorz->OnMouseUp = [this](QObject*, Qt::MouseButton, QPointF pos) { scrAbasHorzMouseUp(pos); };
    l6->addWidget(scrAbasHorz);

    prgReferencias = new QProgressBar(Layout6);
    prgReferencias->setObjectName(u"prgReferencias"_s);
    prgReferencias->setFixedHeight(4);
    prgReferencias->setTextVisible(false);
    prgReferencias->hide();
    l6->addWidget(prgReferencias);

    // Stays hidden itself; CriarAbasProduto hands this one object to each tab it creates.
    layAbaHorz = new TFaceAba(this);
    layAbaHorz->setObjectName(u"layAbaHorz"_s);
    layAbaHorz->hide();
}

void TFaixaReferencias::CriarFerramentas()
{
    // The buttons are pictures only: the tooltip (and what a screen reader says) tells what each does.
    const struct {
        QString imagem, dica;
        // Gets the button that was pressed, because the delete menu and the grouping popup are
        // placed next to it.
        std::function<void(QObject*)> acao;
    } ferramentas[] = {
        {u"pesquisar"_s, u"Pesquisar um produto do catálogo"_s, [this](QObject*) { acPesquisarExecute(); }},
        {u"adicionar"_s, u"Adicionar produtos do ERP ao catálogo"_s,
         [this](QObject*) { acAdicionarExecute(); }},
        {u"excluir"_s, u"Excluir o produto selecionado ou os produtos fora de linha"_s,
         [this](QObject* s) { acExcluirExecute(s); }},
        {u"agrupar"_s, u"Agrupar as referências por grupo, linha, coleção ou marca"_s,
         [this](QObject* s) { acAgruparExecute(s); }},
        {u"importar_pasta"_s, u"Importar as fotos de uma pasta"_s,
         [this](QObject*) { FAcoes->Acao(TAcao::acImportarPasta)->trigger(); }},
        {u"lixeira"_s, u"Lixeira: ver e restaurar o que foi removido"_s,
         [this](QObject*) { FAcoes->Acao(TAcao::acLixeira)->trigger(); }}};
    for (int i = 0; i < int(std::size(ferramentas)); ++i) {
        TButtonGallery* b = TButtonGallery::New(rectTools, ferramentas[i].imagem, ferramentas[i].acao);
        b->setObjectName(u"btGaleria%1"_s.arg(i));
        b->setToolTip(ferramentas[i].dica);
        b->setAccessibleName(ferramentas[i].dica);
        b->show();
        FGalleryButtons.append(b);
    }
    // Every button inside the column, whatever its height: 36 each while they fit, less when not.
    auto posicionar = [this] {
        const int n = int(FGalleryButtons.size());
        // With 6 buttons, a column 220 or more high gives 36 each. At 152 it is (152 - 4) / 6 =
        // 24, so they run from y = 2 to 146. The check on n avoids a division by zero.
        const int altura = n ? qMin(36, (rectTools->height() - 4) / n) : 0;
        for (int i = 0; i < n; ++i) {
            TButtonGallery* b = FGalleryButtons[i];
            b->setFixedHeight(altura);
            // Two pixels narrower than the column, so that its right border stays uncovered.
            b->setGeometry(0, 2 + i * altura, rectTools->width() - 2, altura);
        }
    };
    posicionar();
    // Returning false lets the resize event continue to rectTools; the filter only watches it.
    rectTools->installEventFilter(new TFiltroEventos(rectTools, [posicionar](QObject*, QEvent* e) {
        if (e->type() == QEvent::Resize)
            posicionar();
        return false;
    }));
}

// With a Carga, Entregar receives lidas to fill and fazerTiles to call; without one the catalog is
// read here. If anything throws, the previous tiles are put back and the exception goes on to the
// caller, so the strip never ends up half loaded.
void TFaixaReferencias::CarregarReferencias(std::unique_ptr<TCargaReferencias> Carga,
                                            const TProgressoCarga& Progresso)
{
    auto progresso = [&](const QString& texto, int maximo, int valor) {
        if (Progresso)
            Progresso(texto, maximo, valor);
    };
    // Hidden while the tiles are created, so that they are not laid out and painted one by one.
    // The destructor of mostrar shows it again on every way out, an exception included.
    scrReferencia->hide();
    struct TMostrar {
        QWidget* w;
        ~TMostrar() { w->show(); }
    } mostrar{scrReferencia};

    // The new tiles first, while the ERP classification may still be on its way; the old ones stay
    // until everything is read. Tiles of references with a thumbnail read it when they come into
    // view; the others show the no-image picture.
    progresso(u"Carregando as referências..."_s, 0, 0);  // busy until the tiles are made
    TReferenciasLidas lidas;
    // Sets the old tiles aside and leaves FRefList empty, since AdicionarReferencia appends to it.
    // They are either deleted at the end or put back by the catch block.
    const QList<TItemGaleria*> antigos = std::exchange(FRefList, {});
    auto fazerTiles = [&] {
        if (lidas.CatalogoLido) {
            // The thumbnails are read on the connection the rows came on.
            FMiniaturas->Preparar(lidas.ConexaoCatalogo);
        } else {
            // The catalog is open: the thumbnail worker connects while the rest is read.
            FMiniaturas->Preparar();
            lidas.Catalogo = LerReferenciasCatalogo(*FGlobal->sqlConn);
        }
        const TReferenciasCatalogo& catalogo = lidas.Catalogo;
        const int total = int(catalogo.Codigos.size());
        progresso(u"Carregando as imagens..."_s, total, 0);
        for (int k = 0; k < total; ++k) {
            // The empty QByteArray matters: with no value at all AdicionarReferencia would read a
            // thumbnail from the catalog for each tile. The classification is blank for now and is
            // applied after the ERP data are there.
            TItemGaleria* item =
                AdicionarReferencia(catalogo.Codigos[k], catalogo.Textos[k], {}, QByteArray());
            item->setMiniaturaPendente(catalogo.ComMiniatura.contains(catalogo.Codigos[k]));
            // Reports at every 256th tile rather than each one: for 600 references the values are
            // 1, 257 and 513, and the call after the loop reports 600.
            if (k % 256 == 0)
                progresso(u"Carregando as imagens..."_s, -1, k + 1);
        }
        progresso(u"Carregando as imagens..."_s, -1, total);
    };
    try {
        if (Carga)
            Carga->Entregar(*FGlobal, *FExterno, lidas, fazerTiles);
        else
            fazerTiles();
        // Skipped when the load already delivered the classifications. Otherwise they are read
        // now, with the set of catalog codes offered to the reader.
        if (!lidas.ClassificacoesLidas) {
            const QSet<QString> doCatalogo(lidas.Catalogo.Codigos.cbegin(), lidas.Catalogo.Codigos.cend());
            lidas.Classificacoes = LerClassificacoes(*FExterno->sqlConn, [&] { return &doCatalogo; });
        }
        // A reference without classification data gets this blank one. It is declared outside the
        // loop so the same object serves every such tile.
        const TClassificacaoReferencia semClassificacao;
        for (TItemGaleria* t : std::as_const(FRefList)) {
            const auto c = lidas.Classificacoes.constFind(t->Reference());
            AplicarClassificacao(t, c == lidas.Classificacoes.cend() ? semClassificacao : *c);
        }
    } catch (...) {
        // The tiles made so far are dropped and the old list returns. The selection has not been
        // touched yet, so it still points to a living tile.
        qDeleteAll(FRefList);
        FRefList = antigos;
        throw;
    }
    // Has to come before the old tiles are deleted, since the selection may point to one of them.
    FSelecao->setReferencia(nullptr);
    FMiniaturas->Reiniciar();
    qDeleteAll(antigos);
    // The configured grouping applies to the first successful load; later loads keep what the user
    // has chosen since.
    if (!FAgrupamentoLido)
        LerAgrupamentoInicial();
}

void TFaixaReferencias::AplicarClassificacao(TItemGaleria* Item, const TClassificacaoReferencia& c)
{
    Item->setLinha(c.Linha);
    Item->setLinhaDescr(c.LinhaDescr);
    Item->setGrupo(c.Grupo);
    Item->setGrupoDescr(c.GrupoDescr);
    Item->setColecao(c.Colecao);
    Item->setColecaoDescr(c.ColecaoDescr);
    Item->setMarca(c.Marca);
    Item->setMarcaDescr(c.MarcaDescr);
    Item->setEmLinha(c.EmLinha);
    // "A" and "N" put a notice on the tile; any other code, an empty one included, clears it. The
    // "Apenas em Linha" filter is stricter and lets through nothing but "S", so a tile without a
    // notice can still be filtered out.
    if (c.EmLinha == u"A"_s)
        Item->setMsg(u"Fora de Linha em Estoque"_s);
    else if (c.EmLinha == u"N"_s)
        Item->setMsg(u"Fora de Linha"_s);
    else
        Item->setMsg(QString());
}

// The new tile is added hidden at (0, 0); it appears when FiltrarReferencias next runs and it
// matches the current tab. layFotos is its parent.
TItemGaleria* TFaixaReferencias::AdicionarReferencia(const QString& Codigo, const QString& Descricao,
                                                     const TClassificacaoReferencia& Classificacao,
                                                     std::optional<QByteArray> Thumbnail)
{
    auto* item = new TItemGaleria(layFotos);
    item->hide();
    item->move(0, 0);
    item->setTitulo(Codigo);
    item->setReference(Codigo);
    item->OnClick = [this](TItemGaleria* t) { SelecionarReferencia(t); };
    item->setText(Descricao);
    AplicarClassificacao(item, Classificacao);

    // No value means "read it from the catalog"; an empty array means "there is none" and leads to
    // the no-image picture.
    if (!Thumbnail)
        Thumbnail = Catalogo::MiniaturaReferencia(*FGlobal, Codigo);
    item->setBitmapReserva(ThumbSemImagem());
    if (Thumbnail->isEmpty())
        item->setBitmap(ThumbSemImagem());
    else
        item->setThumbnailData(*Thumbnail);
    FRefList.append(item);
    return item;
}

// Default is the code of the tab to select, with empty meaning the first one. Primeira tells
// SelecionarAba that the window is first showing. Tabs are rebuilt from scratch, so pointers to
// old ones must not be kept.
void TFaixaReferencias::CriarAbasProduto(const QString& Default, bool Primeira)
{
    FPrimeiraTela = Primeira;
    // Clears FPrimeiraTela on every way out, the early return without tabs included, so that later
    // tab changes are not treated as the first.
    struct TFim {
        bool& b;
        ~TFim() { b = false; }
    } fim{FPrimeiraTela};
    // Layout updates of the tab strip are suspended until the end, also on error.
    struct TSuspensao {
        QWidget* w;
        explicit TSuspensao(QWidget* x) : w(x) { w->setUpdatesEnabled(false); }
        ~TSuspensao() { w->setUpdatesEnabled(true); }
    } suspensao(scrAbasHorz);

    if (FSelectedTab)
        FSelectedTab->setSelected(false);
    // Cleared before the tabs are deleted: SelecionarAba would otherwise deselect a tab that no
    // longer exists.
    FSelectedTab = nullptr;
    for (TAbaGaleria* a : std::as_const(FAbas))
        delete a;
    FAbas.clear();

    struct TAgrupamento {
        QString Codigo, Descricao;
    };
    // One entry per distinct code, with the description taken from the first tile that has it.
    // Tiles with codes 7, 3, 7 give two entries, 7 and 3, which are then sorted by description.
    QList<TAgrupamento> buckets;
    QSet<QString> vistos;
    for (const TItemGaleria* t : std::as_const(FRefList)) {
        const QString codigo = CodigoAgrupamento(t, FSelecao->Agrupamento());
        if (vistos.contains(codigo))
            continue;
        vistos.insert(codigo);
        buckets.append({codigo, DescricaoAgrupamento(t, FSelecao->Agrupamento())});
    }
    // Ordinal, case-sensitive comparison by UTF-16 code units; equal descriptions keep their order.
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const TAgrupamento& a, const TAgrupamento& b) { return a.Descricao < b.Descricao; });

    // Each tab is 250 wide with a gap of 10, so they start at 6, 266, 526 and so on.
    int x = 6;
    for (int j = 0; j < buckets.size(); ++j) {
        auto* aba = new TAbaGaleria(layAbas, TAbaTipo::abHorizontal, layAbaHorz);
        aba->setObjectName(u"aba%1"_s.arg(j));
        aba->setGeometry(x, 3, 250, 32);
        x += 250 + 10;
        aba->setText(buckets[j].Descricao);
        aba->setColorIndex(j + 1);
        aba->setReference(buckets[j].Codigo);
        // Set before a tab is selected below, because the filtering and the tile selection hang on
        // this call.
        aba->OnSelect = [this](TAbaGaleria* a) { SelecionarAba(a); };
        // Clicks fall through to the scroll box, which handles them in scrAbasHorzMouseUp.
        aba->setAttribute(Qt::WA_TransparentForMouseEvents);
        aba->grabGesture(Qt::PanGesture);
        aba->show();
        FAbas.append(aba);
    }
    // Leaves the same margin of 6 after the last tab: with three tabs x ends at 786, the last tab
    // ends at 776 and the width is 782.
    layAbas->resize(std::max(x - 4, 0), 35);

    if (FAbas.isEmpty())
        return;
    if (Default.isEmpty()) {
        FAbas.first()->setSelected(true);
    } else {
        for (TAbaGaleria* a : std::as_const(FAbas)) {
            if (a->Reference() == Default) {
                FSelectedTab = a;
                a->setSelected(true);
                break;
            }
        }
    }
    // Still null when no tab has the code in Default, for instance after its last product has left
    // the list; the first tab is then taken.
    if (!FSelectedTab)
        FAbas.first()->setSelected(true);
}

void TFaixaReferencias::SelecionarAba(TAbaGaleria* Aba)
{
    // Skipped when the tab is already the current one, as it is when CriarAbasProduto has set
    // FSelectedTab itself. The marked tile belongs to the tab being left, so its mark goes too.
    if (FSelectedTab && FSelectedTab != Aba) {
        FSelectedTab->setSelected(false);
        if (TItemGaleria* ref = FSelecao->Referencia())
            ref->setSelected(false);
    }
    FSelectedTab = Aba;

    // Bring the tab into view.
    const int offset = scrAbasHorz->ViewportPositionX();
    const int largura = scrAbasHorz->viewport()->width();
    const int esquerda = Aba->x();
    const int direita = Aba->x() + Aba->width();
    // Scrolls only as far as needed and leaves 10 pixels beside the tab. In a view 600 wide at
    // offset 0, the tab from 526 to 776 moves the offset to 776 + 10 - 600 = 186.
    if (esquerda < offset)
        scrAbasHorz->setViewportPositionX(esquerda - 10);
    else if (direita > offset + largura)
        scrAbasHorz->setViewportPositionX(direita + 10 - largura);

    // The tab's tiles first. As the window first shows, their thumbnails are asked for at once and
    // travel while the selection reads (otherwise the strip looks once the events are handled).
    FFilterOption = Aba->Reference();
    // Reads FFilterOption, so the new code must be stored first.
    FiltrarReferencias();
    if (FPrimeiraTela)
        FMiniaturas->Olhar();
    // Takes the first tile of the group in list order, which is the order the tiles have in the
    // row.
    for (TItemGaleria* t : std::as_const(FRefList)) {
        if (CodigoAgrupamento(t, FSelecao->Agrupamento()) == FFilterOption) {
            SelecionarReferencia(t);
            break;
        }
    }
}

void TFaixaReferencias::FiltrarReferencias()
{
    // Repainting waits until the row is rebuilt (also on error); tiles that stay keep their picture.
    struct TSuspensao {
        QWidget* w;
        explicit TSuspensao(QWidget* x) : w(x) { w->setUpdatesEnabled(false); }
        ~TSuspensao() { w->setUpdatesEnabled(true); }
    } suspensao(scrReferencia);

    // The left edge of the next tile shown. Tiles are packed without gaps in the order of
    // FRefList, and hidden ones take no room.
    int x = 0;
    for (TItemGaleria* t : std::as_const(FRefList)) {
        const bool mostrar = CodigoAgrupamento(t, FSelecao->Agrupamento()) == FFilterOption &&
                             (!FApenasEmLinha || t->EmLinha() == u"S"_s);
        // Only tiles that change are touched: hiding a hidden tile still costs its parent work,
        // and a catalogue has thousands of them.
        if (mostrar) {
            if (t->pos() != QPoint(x, 0))
                t->move(x, 0);
            if (t->isHidden())
                t->show();
            x += t->width();
        } else if (!t->isHidden()) {
            t->hide();
        }
    }
    // As wide as the tiles shown together, so scrolling ends at the last one; 0 when none matches.
    layFotos->resize(x, layFotos->height());
    // Comes last, when positions and visibility are final, as these decide which thumbnails are in
    // view.
    FMiniaturas->FaixaMudou();
}

bool TFaixaReferencias::BuscandoMiniaturas() const { return FMiniaturas->Ocupado(); }

QList<TItemGaleria*> TFaixaReferencias::ReferenciasVisiveis() const
{
    // isHidden looks at the tile's own state. isVisible would also be false whenever the window or
    // the scroll box is not showing, and the result would be empty.
    QList<TItemGaleria*> r;
    for (TItemGaleria* t : FRefList)
        if (!t->isHidden())
            r.append(t);
    // Sorts from left to right as on screen, independent of the order in FRefList.
    std::stable_sort(r.begin(), r.end(),
                     [](const TItemGaleria* a, const TItemGaleria* b) { return a->x() < b->x(); });
    return r;
}

// The one place where the selected tile changes, reached from a click, a tab change and FSelecao's
// request. Item must not be null. The marks are moved before FSelecao is told, so whoever reacts
// to it finds the new tile already marked.
void TFaixaReferencias::SelecionarReferencia(TItemGaleria* Item)
{
    if (TItemGaleria* anterior = FSelecao->Referencia(); anterior && anterior != Item)
        anterior->setSelected(false);
    Item->setSelected(true);
    FSelecao->setReferencia(Item);
}

void TFaixaReferencias::scrAbasHorzMouseUp(QPointF Pos)
{
    // Adds the scroll offset to get a position in the strip: at offset 186 a click at 100 becomes
    // 286, which is in the second tab (266 to 516). A click in the gap between two tabs does
    // nothing.
    const double x = scrAbasHorz->ViewportPositionX() + Pos.x();
    for (TAbaGaleria* a : std::as_const(FAbas)) {
        if (a->x() <= x && x <= a->x() + a->width() && Pos.y() <= a->y() + a->height()) {
            // Selecting the current tab again would move the selection back to its first tile.
            if (a != FSelectedTab)
                a->setSelected(true);
            return;
        }
    }
}

void TFaixaReferencias::LerAgrupamentoInicial()
{
    // Set before the parameter is read, so a read that throws is not tried again at the next load.
    FAgrupamentoLido = true;
    // "C", "L" and "G" choose collection, line and group; any other value leaves the grouping that
    // FSelecao already has.
    const QString aba = FExterno->Param(u"PEDVENDA"_s, u"ABA_PADRAO"_s, u"C"_s);
    if (aba == u"C"_s)
        FSelecao->setAgrupamento(TTipoAbas::taColecao);
    else if (aba == u"L"_s)
        FSelecao->setAgrupamento(TTipoAbas::taLinha);
    else if (aba == u"G"_s)
        FSelecao->setAgrupamento(TTipoAbas::taGrupo);
}

void TFaixaReferencias::CriarPopupGrupo()
{
    popGrupo = new TPopupCallout(this);
    popGrupo->setObjectName(u"popGrupo"_s);
    popGrupo->resize(169, 220);
    TCalloutRect* call = popGrupo->Callout();
    call->setObjectName(u"callGrupo"_s);
    call->CalloutWidth = 22;
    call->CalloutLength = 9;
    call->CalloutOffset = 185;
    call->CornerRadius = 5;

    rectGrupoSelecao = new QWidget(call);
    rectGrupoSelecao->setObjectName(u"rectGrupoSelecao"_s);
    // The highlight lies over the buttons, so it must let clicks through to the one below it.
    rectGrupoSelecao->setAttribute(Qt::WA_TransparentForMouseEvents);
    rectGrupoSelecao->setAutoFillBackground(true);
    QPalette ps = rectGrupoSelecao->palette();
    ps.setColor(QPalette::Window, QColor(0x7B, 0x99, 0x59, int(0.3 * 255)));
    rectGrupoSelecao->setPalette(ps);
    rectGrupoSelecao->setGeometry(8, 5, 161, 46);

    // The button takes its text from the action and only triggers it; the work is done by the
    // handler connected in the constructor.
    auto botao = [&](TKvButton*& b, const QString& nome, QAction* ac, int y, int imagem) {
        b = new TKvButton(call);
        b->setObjectName(nome);
        b->setGeometry(15, y, 144, 44);
        b->setImage(NomesImagensAcoes().value(imagem));
        b->setText(ac->text());
        b->setImageAlign(TKvImageAlign::Left);
        b->setTextAligment(TKvTextAlign::Leading);
        QFont f = b->TextPart()->font();
        f.setPixelSize(18);
        b->TextPart()->setFont(f);
        QPalette p = b->TextPart()->palette();
        p.setColor(QPalette::WindowText, QColor(0xFF5F6062));
        b->TextPart()->setPalette(p);
        connect(b, &TKvButton::OnClick, ac, [ac](QObject*) { ac->trigger(); });
    };
    // The tops are 44 apart, exactly a button's height. popGrupoPopup computes the highlight's
    // position from this order and spacing, so keep both in step with it.
    botao(btGrupo, u"btGrupo"_s, FAcoes->Acao(TAcao::acGrupo), 5, 13);
    botao(btLinha, u"btLinha"_s, FAcoes->Acao(TAcao::acLinha), 49, 14);
    botao(btColecao, u"btColecao"_s, FAcoes->Acao(TAcao::acColecao), 93, 12);
    botao(btMarca, u"btMarca"_s, FAcoes->Acao(TAcao::acMarca), 137, 15);
    rectGrupoSelecao->raise();

    chkApenasEmLinha = new QCheckBox(u"Apenas em Linha"_s, call);
    chkApenasEmLinha->setObjectName(u"chkApenasEmLinha"_s);
    chkApenasEmLinha->setGeometry(20, 182, 143, 33);
    QPalette pc = chkApenasEmLinha->palette();
    pc.setColor(QPalette::WindowText, QColor(0xFF5F6062));
    chkApenasEmLinha->setPalette(pc);
    // Uses clicked rather than toggled: it comes from the user alone, so setting the box from code
    // when the popup opens does not filter the row again.
    connect(chkApenasEmLinha, &QCheckBox::clicked, this, [this] { chkApenasEmLinhaChange(); });

    popGrupo->OnPopup = [this] { popGrupoPopup(); };
}

void TFaixaReferencias::acExcluirExecute(QObject* Sender)
{
    if (auto* b = qobject_cast<QWidget*>(Sender))
        FAcoes->Menu(TMenuAcoes::popupExcluir)->popup(PosicaoPopupExcluir(b));
}

// The button's bottom-right corner, 30 further down, in screen coordinates. A button of 48 x 24 at
// (0, 100) in the window gives the window point (48, 154), which is then mapped to the screen.
QPoint TFaixaReferencias::PosicaoPopupExcluir(QWidget* Botao) const
{
    const QPoint naJanela = Botao->mapTo(window(), QPoint(0, 0));
    return window()->mapToGlobal(naJanela + QPoint(Botao->width(), Botao->height() + 30));
}

void TFaixaReferencias::acAgruparExecute(QObject* Sender)
{
    if (auto* b = qobject_cast<QWidget*>(Sender))
        AbrirPopup(b, popGrupo, TPlacement::Right);
}

// Runs each time the popup opens, because the grouping and the filter can have been changed from
// elsewhere since the last time.
void TFaixaReferencias::popGrupoPopup()
{
    int k = 0;
    switch (FSelecao->Agrupamento()) {
    case TTipoAbas::taGrupo:
        k = 0;
        break;
    case TTipoAbas::taLinha:
        k = 1;
        break;
    case TTipoAbas::taColecao:
        k = 2;
        break;
    case TTipoAbas::taMarca:
        k = 3;
        break;
    }
    const bool direita = popGrupo->Callout()->CalloutPosition() == TCalloutPosition::Right;
    // For collection k is 2, so the top is 5 + 2 x 44 = 93, where btColecao starts.
    rectGrupoSelecao->setGeometry(8, 5 + k * btGrupo->height(), direita ? 159 : 161, 46);
    chkApenasEmLinha->setChecked(FApenasEmLinha);
}

void TFaixaReferencias::AcaoAgrupamento(TTipoAbas Tipo)
{
    if (FSelecao->Agrupamento() != Tipo) {
        // The grouping must change first, since CriarAbasProduto takes each tile's code from it.
        // Choosing the grouping already in use just closes the popup and keeps the current tab.
        FSelecao->setAgrupamento(Tipo);
        CriarAbasProduto();
    }
    popGrupo->hide();
}

void TFaixaReferencias::chkApenasEmLinhaChange()
{
    setApenasEmLinha(chkApenasEmLinha->isChecked());
    popGrupo->hide();
}

// Filters the current tab again; the tabs and the selected tile stay as they are.
void TFaixaReferencias::setApenasEmLinha(bool Value)
{
    FApenasEmLinha = Value;
    // This can be called without the check box having been used, so the box is brought into line,
    // with its signals held back while that happens.
    const QSignalBlocker bloqueio(chkApenasEmLinha);
    chkApenasEmLinha->setChecked(Value);
    FiltrarReferencias();
}
