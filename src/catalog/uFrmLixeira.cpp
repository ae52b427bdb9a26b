/*
 * Restores removed catalogue items and shows the trash dialog, keeping the catalogue window in
 * step. The undo bar and the dialog's restore button both end in RestaurarComPergunta, which
 * restores entry by entry, talks to the user about missing parents and failures, and hands the
 * first item that came back to RecarregarJanela. That function reloads the strip or just the
 * current reference, then moves to the page that shows the item. The dialog keeps no list of its
 * own: the grid's cells carry the entry codes, and Carregar refills them after a restore, a
 * deletion or a filter change.
 */
#include "uFrmLixeira.h"

#include "uAcoes.h"
#include "uBarraDesfazer.h"
#include "uCargaReferencias.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uFaixaReferencias.h"
#include "uFalhaGravacao.h"
#include "uLixeira.h"
#include "uPaginaCaixas.h"
#include "uPaginaDetalhes.h"
#include "uPaginaMarketing.h"
#include "uPrincipal.h"
#include "uSelecao.h"
#include "uServicos.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace Lixeira {

// Reloads first and selects second, because the selection needs the restored rows to be on show. A
// null Janela does nothing; a null Volta ends after the reload.
void RecarregarJanela(TfrmGaleria* Janela, bool Referencias, const TRestaurado* Volta)
{
    if (!Janela)
        return;
    TSelecao* selecao = Janela->Selecao();
    TFaixaReferencias* faixa = Janela->Faixa();
    if (Referencias) {
        // The tiles are made anew: the tabs are too, and the tab shown stays (its references with
        // the product that came back); a reference is selected again.
        const QString aba = faixa->SelectedTab() ? faixa->SelectedTab()->Reference() : QString();
        try {
            faixa->CarregarReferencias(nullptr, {});
        } catch (const TErroBanco& e) {
            // A failed reload is reported but does not leave the function: the tabs are still
            // rebuilt and the selection still tried.
            ReagirFalhaGravacao(e, Janela);
        }
        faixa->CriarAbasProduto(aba);
    } else {
        selecao->RecarregarReferencia();
    }
    auto* mk = Janela->findChild<TPaginaMarketing*>();
    if (mk)
        mk->CarregarMarketing(0);
    if (!Volta)
        return;

    // What came back is selected, on the page that shows it.
    if (Volta->Tipo == TTipo::Marketing) {
        // Marketing is handled before the reference check below, since it is found by its code
        // alone and needs no reference or variant.
        Janela->MostrarPagina(TPagina::pgMarketing);
        if (mk)
            mk->MostrarItem(Volta->Codigo);
        return;
    }
    if (Volta->Referencia.isEmpty())
        return;
    TPagina pagina = selecao->Pagina();
    switch (Volta->Tipo) {
    case TTipo::Produto:
        // A product can be seen on any of these three pages, so the current one is kept; from
        // another page, such as marketing, the user is taken to the photos.
        if (pagina != TPagina::pgFotos && pagina != TPagina::pgDetalhes && pagina != TPagina::pgCaixas)
            pagina = TPagina::pgFotos;
        break;
    case TTipo::Padronizacao:
    case TTipo::Foto:
        pagina = TPagina::pgFotos;
        break;
    case TTipo::Detalhe:
    case TTipo::Informativo:
        pagina = TPagina::pgDetalhes;
        break;
    case TTipo::Caixa:
        pagina = TPagina::pgCaixas;
        break;
    // Not reached, as marketing returned above.
    case TTipo::Marketing:
        break;
    }
    // The variant and its page are requested before a detail or box is picked on that page below.
    selecao->PedirPadronizacao(Volta->Referencia, Volta->Padronizacao, pagina);
    // For a callout, Codigo is the callout and Detalhe the detail that holds it: callout 12 on
    // detail 5 gives MostrarDetalhe(5, 12), while detail 5 itself gives MostrarDetalhe(5, 0).
    if (Volta->Tipo == TTipo::Detalhe || Volta->Tipo == TTipo::Informativo) {
        if (auto* d = Janela->findChild<TPaginaDetalhes*>())
            d->MostrarDetalhe(Volta->Tipo == TTipo::Detalhe ? Volta->Codigo : Volta->Detalhe,
                              Volta->Tipo == TTipo::Informativo ? Volta->Codigo : 0);
    } else if (Volta->Tipo == TTipo::Caixa) {
        if (auto* c = Janela->findChild<TPaginaCaixas*>())
            c->MostrarCaixa(Volta->Codigo);
    }
}

// Each code is tried on its own, so a refusal or failure makes the answer false but does not stop
// the others. Codigos is expected oldest removal first, as the loop walks it backwards: for {7, 9}
// it tries 9, then 7, and shows 9 afterwards, or 7 if 9 did not come back.
bool RestaurarComPergunta(QWidget* Pai, TdmGlobal& Global, TdmExterno* Externo, const QList<int>& Codigos,
                          TfrmGaleria* Janela, QStringList* Restaurados)
{
    bool tudo = true, produtos = false;
    QSet<QString> tipos;
    QHash<int, QString> descricoes;
    // Kinds and descriptions are collected before anything is restored, while the entries are
    // still in the trash to be read.
    for (const TEntrada& e : Entradas(Global))
        if (Codigos.contains(e.Codigo)) {
            tipos.insert(e.Tipo);
            descricoes.insert(e.Codigo, e.Descricao);
        }
    // A product or variant changes the strip, so it calls for the full reload; a photo or box
    // alone only needs the current reference read again.
    produtos = tipos.contains(u"PRODUTO"_s) || tipos.contains(u"PADRONIZACAO"_s);
    std::optional<TRestaurado> volta;
    // The newest removal first: a later one may hold the parents of an earlier one. The first that
    // comes back is the one shown afterwards.
    for (auto it = Codigos.crbegin(); it != Codigos.crend(); ++it) {
        try {
            // Two levels of try are needed: the second Restaurar runs inside the TFaltaPai
            // handler, and a TErroBanco thrown there can only be caught by an enclosing try, not
            // by a handler beside it.
            try {
                const TRestaurado r = Restaurar(Global, Externo, *it);
                if (!volta)
                    volta = r;
                if (Restaurados)
                    Restaurados->append(descricoes.value(*it));
            } catch (const TFaltaPai& f) {
                // No entries listed means no later removal can be restored along with this one, so
                // there is nothing to ask.
                if (f.Entradas.isEmpty()) {
                    Mensagens::Aviso(u"Nada foi restaurado. "_s + f.Mensagem(), Pai);
                    tudo = false;
                    continue;
                }
                if (!Mensagens::Pergunta(f.Mensagem() + u"\n\nRestaurar também o que foi removido depois?"_s,
                                         Pai)) {
                    tudo = false;
                    continue;
                }
                const TRestaurado r = Restaurar(Global, Externo, *it, true);
                if (!volta)
                    volta = r;
                if (Restaurados)
                    Restaurados->append(descricoes.value(*it));
                // The parents that came back too may include a product or variant even when the
                // entry itself is a photo, so the strip must be reloaded.
                produtos = true;
            }
        } catch (const TErroBanco& e) {
            tudo = false;
            if (e.Tipo() == TTipoErroBanco::Duplicado || e.Tipo() == TTipoErroBanco::Removido)
                Mensagens::Aviso(e.Mensagem(), Pai);
            else
                ReagirFalhaGravacao(e, Pai);
        }
    }
    // Runs even when nothing came back; volta is then empty and the window is reloaded without a
    // new selection.
    RecarregarJanela(Janela, produtos, volta ? &*volta : nullptr);
    return tudo;
}

TBarraDesfazer* InstalarLixeira(TfrmGaleria* Janela, TdmGlobal* Global, TdmExterno* Externo)
{
    // The bar's callback holds the window through a QPointer, which turns null if the window is
    // destroyed; RecarregarJanela accepts that. Global and Externo are kept as raw pointers and
    // must outlive the window.
    QPointer<TfrmGaleria> janela(Janela);
    auto* barra = new TBarraDesfazer(Janela, [=](const QList<int>& Codigos) {
        return RestaurarComPergunta(janela, *Global, Externo, Codigos, janela);
    });
    QObject::connect(Janela->Acoes()->Acao(TAcao::acLixeira), &QAction::triggered, Janela, [=] {
        TfrmLixeira dlg(Global, Externo, janela, janela);
        dlg.exec();
    });
    // Old entries go after the login, on a connection of their own: the window never waits.
    QTimer::singleShot(3000, Janela, [Global] {
        // The location and the retention days are read here and passed on as arguments, so the
        // purge does not need Global. Without a database name there is nothing to purge.
        const TLocalBanco local = Global->LocalCatalogo();
        if (!local.Banco.isEmpty())
            ExpurgarEmSegundoPlano(local, DiasRetencao(*Global));
    });
    return barra;
}
}  // namespace Lixeira

// Janela is kept as a plain pointer for later reloads, so it must outlive the dialog.
TfrmLixeira::TfrmLixeira(TdmGlobal* Global, TdmExterno* Externo, TfrmGaleria* Janela, QWidget* Pai)
    : QDialog(Pai), FGlobal(Global), FExterno(Externo), FJanela(Janela)
{
    setObjectName(u"frmLixeira"_s);
    setWindowTitle(u"Lixeira"_s);
    resize(900, 520);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(8);

    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(u"Tipo:"_s, this));
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(u"cbTipo"_s);
    cbTipo->addItem(u"Todos"_s, QString());
    // The item's data, not its visible text, is what Carregar passes on as the kind filter.
    for (Lixeira::TTipo t : Lixeira::Tipos())
        cbTipo->addItem(Lixeira::NomeTipo(t), Lixeira::CodigoTipo(t));
    filtros->addWidget(cbTipo);
    filtros->addSpacing(12);
    filtros->addWidget(new QLabel(u"Referência:"_s, this));
    edtReferencia = new QLineEdit(this);
    edtReferencia->setObjectName(u"edtReferencia"_s);
    edtReferencia->setPlaceholderText(u"todas"_s);
    edtReferencia->setClearButtonEnabled(true);
    filtros->addWidget(edtReferencia, 1);
    l->addLayout(filtros);

    gridLixeira = new QTableWidget(0, 5, this);
    gridLixeira->setObjectName(u"gridLixeira"_s);
    gridLixeira->setHorizontalHeaderLabels({u"Quando"_s, u"Quem"_s, u"Tipo"_s, u"O quê"_s, u"De onde"_s});
    gridLixeira->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridLixeira->setSelectionMode(QAbstractItemView::SingleSelection);
    gridLixeira->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLixeira->verticalHeader()->hide();
    gridLixeira->setWordWrap(false);
    QHeaderView* h = gridLixeira->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::ResizeToContents);
    h->setSectionResizeMode(3, QHeaderView::Stretch);
    l->addWidget(gridLixeira, 1);

    lblLixeira = new QLabel(this);
    lblLixeira->setObjectName(u"lblLixeira"_s);
    lblLixeira->setWordWrap(true);
    l->addWidget(lblLixeira);

    auto* botoes = new QHBoxLayout;
    btRestaurar = new QPushButton(u"Restaurar"_s, this);
    btRestaurar->setObjectName(u"btRestaurar"_s);
    btExcluir = new QPushButton(u"Excluir definitivamente"_s, this);
    btExcluir->setObjectName(u"btExcluir"_s);
    btFechar = new QPushButton(u"Fechar"_s, this);
    btFechar->setObjectName(u"btFechar"_s);
    botoes->addWidget(btRestaurar);
    botoes->addWidget(btExcluir);
    botoes->addStretch(1);
    botoes->addWidget(btFechar);
    l->addLayout(botoes);

    // Connected only after all widgets exist: adding the first item to cbTipo changes its index,
    // which would otherwise run Carregar before the grid was created.
    connect(cbTipo, &QComboBox::currentIndexChanged, this, &TfrmLixeira::Carregar);
    connect(edtReferencia, &QLineEdit::textChanged, this, &TfrmLixeira::Carregar);
    connect(btRestaurar, &QPushButton::clicked, this, &TfrmLixeira::btRestaurarClick);
    connect(btExcluir, &QPushButton::clicked, this, &TfrmLixeira::btExcluirClick);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(gridLixeira, &QTableWidget::itemSelectionChanged, this, [this] {
        btRestaurar->setEnabled(Selecionada() > 0);
        btExcluir->setEnabled(Selecionada() > 0);
    });
    Carregar();
}

void TfrmLixeira::Carregar()
{
    // Taken before the rows are dropped, as the selection goes with them; 0 on the first load.
    const int antes = Selecionada();
    QList<Lixeira::TEntrada> entradas;
    try {
        entradas = Lixeira::Entradas(*FGlobal, cbTipo->currentData().toString(), edtReferencia->text());
    } catch (const TErroBanco& e) {
        ReagirFalhaGravacao(e, this);
    }
    // Going through zero rows deletes the old items and clears the selection, so no row keeps
    // stale cells.
    gridLixeira->setRowCount(0);
    gridLixeira->setRowCount(int(entradas.size()));
    for (int i = 0; i < entradas.size(); ++i) {
        const Lixeira::TEntrada& e = entradas[i];
        const QStringList colunas{e.Quando.toString(u"dd/MM/yyyy HH:mm"_s), e.Usuario,
                                  Lixeira::NomeTipo(e.Tipo), e.Descricao, e.Origem};
        for (int c = 0; c < colunas.size(); ++c) {
            auto* item = new QTableWidgetItem(colunas[c]);
            // The code goes on every cell of the row, so Selecionada can read it from whichever
            // selected cell comes first.
            item->setData(Qt::UserRole, e.Codigo);
            item->setToolTip(colunas[c]);
            gridLixeira->setItem(i, c, item);
        }
        if (e.Codigo == antes)
            gridLixeira->selectRow(i);
    }
    // Falls back to the first row when the earlier entry is gone. With 12, 9 and 7 listed and 9
    // selected, restoring 9 leaves 12 and 7, and 12 is selected.
    if (Selecionada() <= 0 && !entradas.isEmpty())
        gridLixeira->selectRow(0);
    // Set here as well as in the selection handler, because an empty grid that stays empty signals
    // no selection change and the buttons would remain enabled.
    btRestaurar->setEnabled(Selecionada() > 0);
    btExcluir->setEnabled(Selecionada() > 0);
    lblLixeira->setText(
        entradas.isEmpty() ? u"Nada na lixeira com estes filtros."_s
        : entradas.size() == 1
            ? u"1 remoção. Ela fica na lixeira por %1 dias."_s.arg(Lixeira::DiasRetencao(*FGlobal))
            : u"%1 remoções. Elas ficam na lixeira por %2 dias."_s.arg(entradas.size())
                  .arg(Lixeira::DiasRetencao(*FGlobal)));
}

// Answers the selected entry's code, or 0 when no row is selected; callers treat anything not
// above 0 as no selection.
int TfrmLixeira::Selecionada() const
{
    const QList<QTableWidgetItem*> s = gridLixeira->selectedItems();
    return s.isEmpty() ? 0 : s.first()->data(Qt::UserRole).toInt();
}

QList<int> TfrmLixeira::Codigos() const
{
    QList<int> r;
    // Relies on Carregar having put an item in column 0 of every row.
    for (int i = 0; i < gridLixeira->rowCount(); ++i)
        r << gridLixeira->item(i, 0)->data(Qt::UserRole).toInt();
    return r;
}

void TfrmLixeira::btRestaurarClick()
{
    const int codigo = Selecionada();
    if (codigo <= 0) {
        Mensagens::Informacao(u"Selecione uma remoção para restaurar."_s, this);
        return;
    }
    QStringList restaurados;
    // The answer is not needed: failures have already been told to the user, and restaurados says
    // what came back.
    Lixeira::RestaurarComPergunta(this, *FGlobal, FExterno, {codigo}, FJanela, &restaurados);
    Carregar();
    // Said after the list is read again (which writes the count there), and kept until the next
    // action: what came back, by the trash's own line.
    if (!restaurados.isEmpty())
        lblLixeira->setText(u"Restaurado: %1."_s.arg(restaurados.join(u"; "_s)));
}

void TfrmLixeira::btExcluirClick()
{
    const int codigo = Selecionada();
    if (codigo <= 0) {
        Mensagens::Informacao(u"Selecione uma remoção para excluir."_s, this);
        return;
    }
    // A code above 0 means a row is selected, so first() has an item. Column 3 holds the
    // description quoted in the question.
    const int linha = gridLixeira->selectedItems().first()->row();
    const QString oque = gridLixeira->item(linha, 3)->text();
    if (!Mensagens::Pergunta(u"Excluir definitivamente \"%1\"? Não será mais possível restaurar."_s.arg(oque),
                             this))
        return;
    try {
        Lixeira::ExcluirDefinitivamente(*FGlobal, codigo);
    } catch (const TErroBanco& e) {
        if (e.Tipo() == TTipoErroBanco::Removido)
            Mensagens::Aviso(e.Mensagem(), this);
        else
            ReagirFalhaGravacao(e, this);
    }
    // Reads the list again after a failure too, so it shows what the trash holds now.
    Carregar();
}
