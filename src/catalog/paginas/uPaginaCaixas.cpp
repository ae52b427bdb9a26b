// The boxes page: its controls, the box tiles of the selected reference and the grid rows of the
// selected box. Every change goes to the ERP at once through TdmExterno's box operations.
#include "uPaginaCaixas.h"

#include "uCaixa.h"
#include "uDMExterno.h"
#include "uFormas.h"
#include "uItemGaleria.h"
#include "uKvButton.h"
#include "uAcoes.h"
#include "uSelecao.h"
#include "uServicos.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int EspacoCaixas = 10;            // between two box tiles
constexpr int MaxDescricaoCaixa = 60;       // size of DESCRICAO_PG
const QString Tipos = u"PGL"_s;             // cbTipoCaixa's entries, by position
const QString NovaCaixa = u"NOVA CAIXA"_s;  // description of a new box
const QString SemNome = u"SEM NOME"_s;      // shown and stored for an empty description
// Asked after "this was changed by another user".
const QString PerguntaManter = u"\n\nDeseja manter a sua alteração?\nSim: grava a sua alteração por cima da "
                               "outra.\nNão: mostra a versão do outro usuário."_s;
const QColor CorPainel(0xFFF8F8FF);
const QColor CorBorda(0xFFB7B7B7);

// What the user put into Anterior to make Novo (typed, pasted or dropped), in capitals; the text that
// was already there stays as it is.
QString MaiusculasNoEditado(const QString& Anterior, const QString& Novo)
{
    // The edit is what remains between the longest common start and the longest common end. From
    // "abD" to "abcD" the start is "ab" and the end "D", so only "c" is raised and the result is
    // "abCD".
    const qsizetype max = std::min(Anterior.size(), Novo.size());
    qsizetype p = 0;
    while (p < max && Anterior[p] == Novo[p])
        ++p;
    // The end may not reach into the start already matched. From "AA" to "AAA" the start takes
    // both letters, which leaves no room for an end, and the third letter is the edit.
    qsizetype s = 0;
    while (s < max - p && Anterior[Anterior.size() - 1 - s] == Novo[Novo.size() - 1 - s])
        ++s;
    return Novo.left(p) + Novo.mid(p, Novo.size() - p - s).toUpper() + Novo.right(s);
}

QLabel* Titulo(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(14);
    l->setFont(f);
    l->setFixedHeight(30);
    l->setContentsMargins(8, 0, 0, 0);
    l->setStyleSheet(u"QLabel { background: #E4E9F0; color: #314B6A; border-bottom: 1px solid #B7B7B7; }"_s);
    return l;
}

QLabel* Rotulo(QWidget* pai, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0xFF555555));
    l->setPalette(p);
    return l;
}

TKvButton* Botao(QWidget* pai, const QString& nome, const QString& texto, const QString& imagem)
{
    auto* b = new TKvButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setImage(imagem);
    b->setImageAlign(TKvImageAlign::Left);
    b->setImageSize(16);
    b->setTextAligment(TKvTextAlign::Leading);
    b->setFixedSize(84, 28);
    b->setFocusPolicy(Qt::NoFocus);  // the grid row being edited keeps the focus
    return b;
}

QScrollArea* Rolagem(QWidget* pai, const QString& nome, TRetangulo*& conteudo, const QString& nomeConteudo)
{
    auto* s = new QScrollArea(pai);
    s->setObjectName(nome);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content does not follow the viewport by itself: PosicionarCaixas and PosicionarGrades
    // give it its size.
    s->setWidgetResizable(false);
    // Created without a parent because setWidget below makes the scroll area its owner. The caller
    // gets the pointer through the reference parameter.
    conteudo = new TRetangulo(nullptr, Qt::white);
    conteudo->setObjectName(nomeConteudo);
    s->setWidget(conteudo);
    return s;
}
}  // namespace

TPaginaCaixas::TPaginaCaixas(TSelecao* Selecao, TdmExterno* Externo, QWidget* parent)
    : QWidget(parent), FSelecao(Selecao), FExterno(Externo)
{
    setObjectName(u"paginaCaixas"_s);
    // The controls must exist before the selection's signals are connected, as their handlers fill
    // and clear them.
    CriarComponentes();
    connect(FSelecao, &TSelecao::ReferenciaMudou, this, &TPaginaCaixas::ReferenciaSelecionada);
    connect(FSelecao, &TSelecao::PaginaMudou, this, [this](TPagina Nova) {
        if (Nova == TPagina::pgCaixas)
            CarregarCaixas();
    });
}

// Builds both halves of the page and connects the controls' own signals last, so the initial
// values set here do not run the change handlers.
void TPaginaCaixas::CriarComponentes()
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    // Left: the selected box, then the box list.
    auto* esquerda = new TRetangulo(this, CorPainel, CorBorda, 1, Qt::RightEdge);
    esquerda->setObjectName(u"layCaixaEsquerda"_s);
    esquerda->setFixedWidth(177);
    l->addWidget(esquerda);
    auto* le = new QVBoxLayout(esquerda);
    // The right margin of 1 keeps the child controls off the border line.
    le->setContentsMargins(0, 0, 1, 0);
    le->setSpacing(0);

    lblCaixaTitulo = Titulo(esquerda, u"lblCaixaTitulo"_s, u"Caixa selecionada"_s);
    le->addWidget(lblCaixaTitulo);
    auto* campos = new QVBoxLayout;
    campos->setContentsMargins(8, 8, 8, 12);
    campos->setSpacing(3);
    campos->addWidget(Rotulo(esquerda, u"Descrição"_s));
    edtCaixaDescricao = new QLineEdit(esquerda);
    edtCaixaDescricao->setObjectName(u"edtCaixaDescricao"_s);
    edtCaixaDescricao->setMaxLength(MaxDescricaoCaixa);
    // Stays disabled until SelecionarCaixa has a box to edit.
    edtCaixaDescricao->setEnabled(false);
    campos->addWidget(edtCaixaDescricao);
    campos->addSpacing(6);
    campos->addWidget(Rotulo(esquerda, u"Exibir"_s));
    cbTipoCaixa = new QComboBox(esquerda);
    cbTipoCaixa->setObjectName(u"cbTipoCaixa"_s);
    // The order must match Tipos, since handlers turn a position into its letter and back:
    // position 1 is "Grupo" here and "G" there.
    cbTipoCaixa->addItems({u"Produto"_s, u"Grupo"_s, u"Linha"_s});
    cbTipoCaixa->setCurrentIndex(-1);
    cbTipoCaixa->setEnabled(false);
    campos->addWidget(cbTipoCaixa);
    le->addLayout(campos);

    lblCaixasDisponiveis = Titulo(esquerda, u"lblCaixasDisponiveis"_s, u"Caixas disponíveis"_s);
    le->addWidget(lblCaixasDisponiveis);
    auto* botoes = new QHBoxLayout;
    // Two buttons of 84 with three gaps of 2 take 174 of the 176 pixels inside the border.
    botoes->setContentsMargins(2, 4, 2, 4);
    botoes->setSpacing(2);
    btCaixaAdicionar = Botao(esquerda, u"btCaixaAdicionar"_s, u"Adicionar"_s, u"adicionar_pequeno"_s);
    btCaixaRemover = Botao(esquerda, u"btCaixaRemover"_s, u"Remover"_s, u"excluir_pequeno"_s);
    botoes->addWidget(btCaixaAdicionar);
    botoes->addWidget(btCaixaRemover);
    le->addLayout(botoes);
    TRetangulo* conteudoCaixas = nullptr;
    scrollCaixas = Rolagem(esquerda, u"scrollCaixas"_s, conteudoCaixas, u"layCaixas"_s);
    layCaixas = conteudoCaixas;
    scrollCaixas->setStyleSheet(u"QScrollArea { background: #F8F8FF; }"_s);
    conteudoCaixas->OnResize = [this] { PosicionarCaixas(); };
    le->addWidget(scrollCaixas, 1);

    // Right: the grid bar over the grid rows.
    auto* direita = new QWidget(this);
    direita->setObjectName(u"layGrades"_s);
    l->addWidget(direita, 1);
    auto* ld = new QVBoxLayout(direita);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->setSpacing(0);
    auto* barra = new TRetangulo(direita, QColor(0xFFEDEDED), CorBorda, 1, Qt::BottomEdge);
    barra->setObjectName(u"rectGradeBarra"_s);
    barra->setFixedHeight(36);
    auto* lb = new QHBoxLayout(barra);
    lb->setContentsMargins(6, 4, 6, 4);
    lb->setSpacing(2);
    auto* lblGrades = new QLabel(u"Grades"_s, barra);
    lblGrades->setObjectName(u"lblGrades"_s);
    QFont fg = lblGrades->font();
    fg.setBold(true);
    fg.setPixelSize(14);
    lblGrades->setFont(fg);
    QPalette pg = lblGrades->palette();
    pg.setColor(QPalette::WindowText, QColor(0xFF314B6A));
    lblGrades->setPalette(pg);
    lb->addWidget(lblGrades);
    lb->addStretch(1);
    btAdicionarGrade = Botao(barra, u"btAdicionarGrade"_s, u"Adicionar"_s, u"adicionar_pequeno"_s);
    btExcluirGrade = Botao(barra, u"btExcluirGrade"_s, u"Remover"_s, u"excluir_pequeno"_s);
    lb->addWidget(btAdicionarGrade);
    lb->addWidget(btExcluirGrade);
    ld->addWidget(barra);
    TRetangulo* conteudoGrades = nullptr;
    ScrollNumeracoes = Rolagem(direita, u"ScrollNumeracoes"_s, conteudoGrades, u"layNumeracoes"_s);
    layNumeracoes = conteudoGrades;
    ld->addWidget(ScrollNumeracoes, 1);

    // The scroll boxes' contents follow the width of their viewport.
    for (QScrollArea* s : {scrollCaixas, ScrollNumeracoes})
        s->viewport()->installEventFilter(new TFiltroEventos(this, [this](QObject*, QEvent* e) {
            // Either viewport's resize lays out both lists, so the filters are installed only
            // after both scroll areas exist.
            if (e->type() == QEvent::Resize) {
                PosicionarCaixas();
                PosicionarGrades();
            }
            // The event is only observed; the viewport still handles it.
            return false;
        }));

    // textEdited reports the user's edits only, so the setText calls here and elsewhere on the
    // page do not come back to this handler.
    connect(edtCaixaDescricao, &QLineEdit::textEdited, this, [this](const QString& Texto) {
        // Cut again after the capitals, because they can lengthen a text: "ß" becomes "SS", which
        // could pass the field's limit.
        const QString maiusculas = MaiusculasNoEditado(FTextoDescricao, Texto).left(MaxDescricaoCaixa);
        if (maiusculas != Texto) {
            // setText moves the cursor to the end, so its place is kept and put back, held within
            // the new length. Otherwise typing in the middle of a text would jump to its end.
            const int cursor = edtCaixaDescricao->cursorPosition();
            edtCaixaDescricao->setText(maiusculas);
            edtCaixaDescricao->setCursorPosition(std::min(cursor, int(maiusculas.size())));
        }
        // The next edit is compared with this text, so it must follow each change of the field,
        // including those made by LimparEdicao and SelecionarCaixa.
        FTextoDescricao = maiusculas;
        edtCaixaDescricaoChange();
    });
    connect(cbTipoCaixa, &QComboBox::currentIndexChanged, this, [this] { cbTipoCaixaChange(); });
    connect(btCaixaAdicionar, &TKvButton::OnClick, this, [this] { btCaixaAdicionarClick(); });
    connect(btCaixaRemover, &TKvButton::OnClick, this, [this] { btCaixaRemoverClick(); });
    connect(btAdicionarGrade, &TKvButton::OnClick, this, [this] { btAdicionarGradeClick(); });
    connect(btExcluirGrade, &TKvButton::OnClick, this, [this] { btExcluirGradeClick(); });
}

// Centres the tiles and sizes the content to hold them. Only x changes: y is given by
// AdicionarCaixa and corrected when a box is removed. With no tiles the content just fills the
// viewport.
void TPaginaCaixas::PosicionarCaixas()
{
    const int largura = scrollCaixas->viewport()->width();
    int altura = 0;
    for (TCaixa* c : std::as_const(FCaixas)) {
        c->move((largura - c->width()) / 2, c->y());
        altura = std::max(altura, c->y() + c->height() + EspacoCaixas);
    }
    layCaixas->resize(largura, std::max(altura, scrollCaixas->viewport()->height()));
}

void TPaginaCaixas::PosicionarGrades()
{
    // Rows as wide as the view, or as their columns when a long quantity widened them.
    int largura = ScrollNumeracoes->viewport()->width();
    // The widest row must be known before any row is resized, hence two passes over the list.
    for (TGradeLayout* g : std::as_const(FGrades))
        largura = std::max(largura, g->LarguraMinima());
    int altura = 0;
    for (TGradeLayout* g : std::as_const(FGrades)) {
        g->resize(largura, g->height());
        altura = std::max(altura, g->y() + g->height());
    }
    // The first row starts at 2, and the 2 added here leave the same space below the last one.
    layNumeracoes->resize(largura, std::max(altura + 2, ScrollNumeracoes->viewport()->height()));
}

// Empty when no reference is selected; the button handlers test for that before they go on.
QString TPaginaCaixas::ProdutoSelecionado() const
{
    TItemGaleria* ref = FSelecao->Referencia();
    return ref ? ref->Reference() : QString();
}

void TPaginaCaixas::ReferenciaSelecionada(TItemGaleria* Referencia)
{
    // Read while the page is shown (and again on showing it); a deleted reference leaves nothing behind.
    if (!Referencia || FSelecao->Pagina() == TPagina::pgCaixas)
        CarregarCaixas();
}

// Nothing to do here: the boxes are read by the reference alone.
void TPaginaCaixas::PadronizacaoSelecionada(TItemGaleria*) {}

void TPaginaCaixas::LimparEdicao()
{
    edtCaixaDescricao->clear();
    FTextoDescricao.clear();
    edtCaixaDescricao->setEnabled(false);
    // Only the combo box needs blocking: setCurrentIndex emits currentIndexChanged, while clearing
    // the text field does not emit textEdited.
    const QSignalBlocker b(cbTipoCaixa);
    cbTipoCaixa->setCurrentIndex(-1);
    cbTipoCaixa->setEnabled(false);
}

// Empties the page, then reads the boxes of the selected reference and selects the first. Without
// a reference the page stays empty.
void TPaginaCaixas::CarregarCaixas()
{
    // Cleared first, so a reload still queued finds nothing to do and changes can be stored again.
    FRecarga = false;
    // Runs while FSelectedBox still names the old box, so a change reported as a row loses the
    // focus still has its box.
    LimparGrades();
    FSelectedBox = nullptr;
    // The member list is emptied before the tiles are freed, so code that runs during the deletion
    // meets no dead pointer in it.
    const QList<TCaixa*> antigas = FCaixas;
    FCaixas.clear();
    qDeleteAll(antigas);
    LimparEdicao();
    PosicionarCaixas();

    if (FSelecao->Referencia()) {
        // The page is already empty here, so a failed read leaves no boxes of the previous
        // reference on screen.
        const TCaixas caixas = FExterno->Caixas(ProdutoSelecionado());
        for (const TCaixaInfo& c : caixas)
            AdicionarCaixa(c.Codigo, c.Descricao, c);
    }
    if (!FCaixas.isEmpty())
        FCaixas.first()->setSelected(true);
}

TCaixa* TPaginaCaixas::AdicionarCaixa(int Codigo, const QString& Descricao, const TCaixaInfo& Info)
{
    auto* c = new TCaixa(layCaixas);
    c->setObjectName(u"caixa%1"_s.arg(Codigo));
    c->setCodigo(Codigo);
    c->setText(Descricao);
    c->setInfo(Info);
    // The list does not hold the new tile yet, so its size is the number of tiles above: with a
    // tile height of 100 and two tiles present, the third goes to y 220.
    c->move((scrollCaixas->viewport()->width() - c->width()) / 2,
            (c->height() + EspacoCaixas) * int(FCaixas.size()));
    c->OnSelect = [this](TCaixa* Box) { SelecionarCaixa(Box); };
    // A child added to a parent that is already visible stays hidden until it is shown.
    c->show();
    FCaixas.append(c);
    PosicionarCaixas();
    return c;
}

// Brings the box with this code into view and selects it if needed. Answers false when the current
// list does not hold it.
bool TPaginaCaixas::MostrarCaixa(int Codigo)
{
    for (TCaixa* c : std::as_const(FCaixas))
        if (c->Codigo() == Codigo) {
            // Selecting it again would rebuild its rows for nothing.
            if (c != FSelectedBox)
                c->setSelected(true);
            scrollCaixas->ensureWidgetVisible(c, 0, 0);
            return true;
        }
    return false;
}

// Makes Box the one being edited and rebuilds its rows from its Info. It is also called for the
// box already selected, after a grid is added or removed.
void TPaginaCaixas::SelecionarCaixa(TCaixa* Box)
{
    // 1. A description being edited belongs to the box selected until now.
    if (edtCaixaDescricao->hasFocus())
        edtCaixaDescricaoChange();
    // 2. and 3. The box's grid rows.
    LimparGrades();
    const TGradeRows& grades = Box->Info().Grades;
    for (qsizetype i = 0; i < grades.size(); ++i) {
        auto* g = new TGradeLayout(layNumeracoes);
        g->setObjectName(u"grade%1"_s.arg(grades[i].Ordem));
        // Rows are stacked from y 2: with a row height of 40, the third one starts at 82. They
        // follow the order of Info().Grades, which btExcluirGradeClick relies on.
        g->move(0, int(g->height() * i + 2));
        g->resize(ScrollNumeracoes->viewport()->width(), g->height());
        const TdmExterno::TFaixaQuantidade faixa = FExterno->FaixaQuantidade();
        g->setFaixa(faixa.Minimo, faixa.Maximo);
        g->setNumeracao(grades[i].Numeracao);
        g->setOrdem(grades[i].Ordem);
        // Assigned after the quantities are filled in, so filling a row is not taken for a change
        // by the user.
        g->OnChange = [this](TGradeLayout* Row, const QString& Numero, double Quantidade) {
            GradeChange(Row, Numero, Quantidade);
        };
        g->show();
        FGrades.append(g);
    }
    PosicionarGrades();
    // 5. (first) The new box is the selected one before the edits show it, so nothing shown from
    // now on can be stored on the box selected until now.
    if (FSelectedBox && FSelectedBox != Box && FCaixas.contains(FSelectedBox))
        FSelectedBox->setSelected(false);
    FSelectedBox = Box;
    // 4. Its description and reach, without running their change handlers.
    {
        const QSignalBlocker b1(edtCaixaDescricao), b2(cbTipoCaixa);
        edtCaixaDescricao->setText(Box->Text());
        FTextoDescricao = Box->Text();
        // The length is tested because indexOf finds an empty text at 0, which would show
        // "Produto", and "GL" at 1. A single "L" gives 2, and an unknown letter gives -1, which
        // selects no entry.
        const QString exibir = Box->Info().Exibir;
        cbTipoCaixa->setCurrentIndex(exibir.size() == 1 ? int(Tipos.indexOf(exibir)) : -1);
    }
    edtCaixaDescricao->setEnabled(true);
    cbTipoCaixa->setEnabled(true);
    // This takes the focus from wherever it was, so callers that want it elsewhere set it after
    // this method.
    cbTipoCaixa->setFocus(Qt::OtherFocusReason);
    scrollCaixas->ensureWidgetVisible(Box, 0, 0);
}

void TPaginaCaixas::LimparGrades()
{
    // An edit in progress ends while its row still exists. Focus in another window is left alone.
    if (QWidget* foco = QApplication::focusWidget(); foco && foco->window() == window())
        foco->clearFocus();
    const QList<TGradeLayout*> antigas = FGrades;
    FGrades.clear();
    qDeleteAll(antigas);
    PosicionarGrades();
}

// Carries a quantity from a row into the page's copies and then into the ERP. Ignored with no box
// selected, or while a reload is pending.
void TPaginaCaixas::GradeChange(TGradeLayout* Row, const QString& Numero, double Quantidade)
{
    if (!FSelectedBox || FRecarga)
        return;
    // What the window shows for the size until now: stored only while the ERP still holds it.
    std::optional<double> lida;
    // Read before the loop below overwrites it; it stays without a value if the row has no such
    // size.
    for (const TNumero& n : std::as_const(Row->Numeracao()))
        if (n.Numero == Numero) {
            lida = double(n.Quantidade);
            break;
        }
    const qint64 inteira = qint64(Quantidade);
    for (TNumero& n : Row->Numeracao())
        if (n.Numero == Numero) {
            n.Quantidade = inteira;
            break;
        }
    // The box's own grids follow the row.
    for (TGradeRow& g : FSelectedBox->Info().Grades)
        if (g.Ordem == Row->Ordem()) {
            for (TNumero& n : g.Numeracao)
                if (n.Numero == Numero) {
                    n.Quantidade = inteira;
                    break;
                }
            break;
        }
    const int codigo = FSelectedBox->Codigo(), ordem = Row->Ordem();
    // If the row showed 5 and the user enters 8, the first write passes 5 as the value last seen.
    // The second passes none, and runs only if the user chooses to overwrite. The page's copies
    // already hold the new quantity, so after a failure the reload brings back the stored one.
    Gravar([&] { FExterno->AtualizarCaixaNumero(codigo, ordem, Numero, Quantidade, lida); },
           [&] { FExterno->AtualizarCaixaNumero(codigo, ordem, Numero, Quantidade); });
    PosicionarGrades();  // a longer quantity may have widened the row
}

void TPaginaCaixas::edtCaixaDescricaoChange()
{
    if (!FSelectedBox || FRecarga)
        return;
    const QString texto = edtCaixaDescricao->text();
    // Only the tile and the stored text get the substitute; the field itself stays empty, so the
    // user can go on typing.
    FSelectedBox->setText(texto.isEmpty() ? SemNome : texto);
    // A reach this program does not offer (no entry selected) is kept as stored.
    const int i = cbTipoCaixa->currentIndex();
    const QString tipo = i >= 0 ? Tipos.mid(i, 1) : FSelectedBox->Info().Exibir;
    TCaixa* caixa = FSelectedBox;
    // Copied so that the write can compare the ERP's row with what was last read or stored.
    const TCaixaInfo lida = caixa->Info();
    if (Gravar([&] { FExterno->AtualizarCaixa(caixa->Codigo(), caixa->Text(), tipo, &lida); },
               [&] { FExterno->AtualizarCaixa(caixa->Codigo(), caixa->Text(), tipo); }))
        caixa->Info().Descricao = caixa->Text();
}

void TPaginaCaixas::cbTipoCaixaChange()
{
    // No entry selected means no letter to store, so a negative index ends here.
    const int i = cbTipoCaixa->currentIndex();
    if (!FSelectedBox || i < 0 || FRecarga)
        return;
    const QString tipo = Tipos.mid(i, 1);
    TCaixa* caixa = FSelectedBox;
    // The copy must come before the new letter is put into Info. On a change from "P" to "L", lida
    // still says "P", the value the first write passes along.
    const TCaixaInfo lida = caixa->Info();
    caixa->Info().Exibir = tipo;
    Gravar([&] { FExterno->AtualizarCaixa(caixa->Codigo(), caixa->Text(), tipo, &lida); },
           [&] { FExterno->AtualizarCaixa(caixa->Codigo(), caixa->Text(), tipo); });
}

void TPaginaCaixas::btCaixaAdicionarClick()
{
    const QString produto = ProdutoSelecionado();
    if (produto.isEmpty())
        return;
    QString erro;
    // A failure shows here as a negative code with an optional text, so Gravar is not involved and
    // no reload follows.
    const int codigo = FExterno->InserirCaixa(produto, NovaCaixa, &erro);
    if (codigo < 0) {
        Mensagens::Erro(erro.isEmpty() ? u"Não foi possível incluir a caixa."_s : erro, window());
        return;
    }
    // The tile is built from these values without reading the ERP again, and later writes pass
    // them on as the state last seen.
    TCaixaInfo info;
    info.Codigo = codigo;
    info.Produto = produto;
    info.Descricao = NovaCaixa;
    info.Exibir = u"G"_s;
    AdicionarCaixa(codigo, NovaCaixa, info)->setSelected(true);
}

void TPaginaCaixas::btCaixaRemoverClick()
{
    TCaixa* caixa = FSelectedBox;
    if (!caixa)
        return;
    if (!Mensagens::Pergunta(u"Deseja excluir a caixa \"%1\"?"_s.arg(caixa->Text()), window()))
        return;
    // The ERP comes first: the tile goes only once the box is deleted there. With no overwriting
    // write to offer, a failure is shown and the boxes are read again.
    if (!Gravar([&] { FExterno->ExcluirCaixa(caixa->Codigo()); }))
        return;
    const qsizetype i = FCaixas.indexOf(caixa);
    // Each tile below moves up by one step, the same step AdicionarCaixa used: with a height of
    // 100, the one at 220 goes to 110.
    for (qsizetype j = i + 1; j < FCaixas.size(); ++j)
        FCaixas[j]->move(FCaixas[j]->x(), FCaixas[j]->y() - (caixa->height() + EspacoCaixas));
    FCaixas.removeAt(i);
    // Reset before the tile is freed, so selecting the next box touches no dead pointer and a
    // change reported by the old rows is dropped.
    FSelectedBox = nullptr;
    // Hidden first: the tile's shadow reaches past it, and the list repaints all it covered.
    caixa->hide();
    delete caixa;
    PosicionarCaixas();
    layCaixas->update();
    // With boxes left, selecting the first replaces the rows and fields; with none, they are
    // cleared here.
    if (FCaixas.isEmpty()) {
        LimparGrades();
        LimparEdicao();
    } else {
        FCaixas.first()->setSelected(true);
    }
}

void TPaginaCaixas::btAdicionarGradeClick()
{
    // The reference was deleted meanwhile: nothing to add to.
    const QString produto = ProdutoSelecionado();
    if (produto.isEmpty())
        return;
    if (!FSelectedBox) {
        Mensagens::AvisoSim(u"É necessário selecionar uma caixa."_s, window());
        return;
    }
    TdmExterno* erp = FExterno;
    const TNumeracao numeros = erp->GradePadronizacao(produto, QString());
    if (numeros.isEmpty()) {
        Mensagens::Informacao(u"O produto não possui numeração cadastrada."_s, window());
        return;
    }
    // Gravar only tells whether the write went through, so the new grid's number comes out through
    // this variable.
    int ordem = -1;
    if (!Gravar([&] { ordem = erp->InserirCaixaGrade(FSelectedBox->Codigo(), numeros); }))
        return;
    // Tested before the general check for negative values, so this case gets its own message.
    if (ordem == TdmExterno::GradeNoLimite) {
        Mensagens::Informacao(
            u"Não é possível adicionar outra grade a esta caixa: ela já tem a grade de "
            "número %1, o maior que o banco de dados aceita."_s.arg(std::numeric_limits<qint32>::max()),
            window());
        return;
    }
    if (ordem < 0)
        return;
    // The box's copy must have the grid first, because SelecionarCaixa builds the rows from it.
    FSelectedBox->Info().Grades.append({ordem, erp->GradePadronizacao(produto, QString())});
    SelecionarCaixa(FSelectedBox);
    // The new grid was appended, so its row is the last. It gets the focus only now, since
    // SelecionarCaixa has just given it to the combo box.
    if (!FGrades.isEmpty()) {
        ScrollNumeracoes->ensureWidgetVisible(FGrades.last(), 0, 0);
        FGrades.last()->setFocus();
    }
}

void TPaginaCaixas::btExcluirGradeClick()
{
    if (ProdutoSelecionado().isEmpty())
        return;
    if (!FSelectedBox) {
        Mensagens::AvisoSim(u"É necessário selecionar uma caixa."_s, window());
        return;
    }
    const auto it =
        std::find_if(FGrades.cbegin(), FGrades.cend(), [](TGradeLayout* g) { return g->Selected(); });
    if (it == FGrades.cend()) {
        Mensagens::AvisoSim(u"É necessário selecionar uma grade para excluir."_s, window());
        return;
    }
    TGradeLayout* linha = *it;
    // The same position serves for the row and for the box's copy of the grid, as both lists are
    // in the same order.
    const qsizetype i = it - FGrades.cbegin();
    if (!Mensagens::Pergunta(u"Deseja excluir a grade selecionada?"_s, window()))
        return;
    // Ends an edit in the row before the grid is deleted, so its change does not arrive for a grid
    // already gone.
    if (QWidget* foco = QApplication::focusWidget(); foco && foco->window() == window())
        foco->clearFocus();
    if (!Gravar([&] { FExterno->ExcluirGaixaGrade(FSelectedBox->Codigo(), linha->Ordem()); }))
        return;
    FGrades.removeAt(i);
    delete linha;
    FSelectedBox->Info().Grades.removeAt(i);
    // Building the rows again closes the gap left by the removed one.
    SelecionarCaixa(FSelectedBox);
}

// Runs a write and answers true only if it, or the overwriting one, went through. A database error
// is shown; if the data was changed meanwhile and sobrepor is given, the user is asked instead.
// Each handled failure, and the answer No, ends in a reload, so the page goes back to what the ERP
// holds. Exceptions of other types pass through to the caller.
bool TPaginaCaixas::Gravar(const std::function<void()>& gravar, const std::function<void()>& sobrepor)
{
    try {
        gravar();
        return true;
    } catch (const TErroBanco& e) {
        if (e.Tipo() != TTipoErroBanco::Alterado || !sobrepor) {
            Mensagens::Erro(e.Mensagem(), window());
        } else if (Mensagens::Pergunta(e.Mensagem() + PerguntaManter, window())) {
            // It needs a try of its own, because an exception thrown inside a handler is not
            // caught by the try it belongs to.
            try {
                sobrepor();
                return true;
            } catch (const TErroBanco& erro) {
                Mensagens::Erro(erro.Mensagem(), window());
            }
        }
    }
    AgendarRecarga();
    return false;
}

void TPaginaCaixas::AgendarRecarga()
{
    // The write may have come from a control that a reload frees (a quantity box, a tile being
    // pressed): the boxes are read again once that event is over. Until then nothing is stored.
    if (FRecarga)
        return;
    FRecarga = true;
    // Noted now, because the reload disables the field and moves the focus.
    const bool focoDescricao = edtCaixaDescricao->hasFocus();
    // Queued on this object, so the call is dropped if the page is destroyed before it runs.
    QMetaObject::invokeMethod(
        this, [this, focoDescricao] { Recarregar(focoDescricao); }, Qt::QueuedConnection);
}

void TPaginaCaixas::Recarregar(bool focoDescricao)
{
    if (!FRecarga)
        return;  // read again meanwhile
    // Kept as a code and not as a pointer, because CarregarCaixas frees the tiles.
    const int codigo = FSelectedBox ? FSelectedBox->Codigo() : 0;
    // Called from the event loop, so there is no caller to handle the error; it is shown here and
    // the page stays without boxes.
    try {
        CarregarCaixas();
    } catch (const TErroBanco& e) {
        Mensagens::Erro(e.Mensagem(), window());
        return;
    }
    // If another user deleted the box, nothing matches and the first one, selected by
    // CarregarCaixas, stays selected.
    for (TCaixa* c : std::as_const(FCaixas))
        if (c->Codigo() == codigo) {
            if (c != FSelectedBox)
                c->setSelected(true);
            // Comes after the selection, which gives the focus to the combo box, so the user can
            // go on typing in the description.
            if (focoDescricao)
                edtCaixaDescricao->setFocus(Qt::OtherFocusReason);
            break;
        }
}
