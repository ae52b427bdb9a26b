// The main window's actions, image list, menus and the grouping pop-up.
#include "uPrincipal.h"

#include "uItemGaleria.h"
#include "uKvButton.h"
#include "uPopupGrupo.h"
#include "uResources.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

// Fills the image list first, because ImagemAcao reads it while the actions are being made. It has
// to run before CriarPopupGrupo, which takes the captions of the grouping actions and connects
// buttons to them.
void TfrmGaleria::CriarAcoes()
{
    // An image's position in this list is the index the actions below pass, so reordering the
    // names would change the icons.
    for (const QString& nome : NomesImagensAcoes())
        imgAcoes.append(QIcon(QPixmap::fromImage(LoadBitmapFromResource(nome))));

    // Takes the member pointer by reference and fills it in. An image of -1 leaves the action
    // without an icon.
    auto acao = [this](QAction*& ac, const QString& nome, const QString& texto, int imagem) {
        ac = new QAction(texto, this);
        ac->setObjectName(nome);
        if (imagem >= 0)
            ac->setIcon(ImagemAcao(imagem));
        Acoes.append(ac);
    };
    acao(acPesquisar, u"acPesquisar"_s, u""_s, 9);
    acao(acAdicionar, u"acAdicionar"_s, u"Adicionar produto"_s, 8);
    acao(acExcluir, u"acExcluir"_s, u""_s, 0);
    acao(acAgrupar, u"acAgrupar"_s, u""_s, 11);
    acao(acGrupo, u"acGrupo"_s, u"Grupo"_s, 13);
    acao(acLinha, u"acLinha"_s, u"Linha"_s, 14);
    acao(acColecao, u"acColecao"_s, u"Coleção"_s, 12);
    acao(acMarca, u"acMarca"_s, u"Marca"_s, 15);
    acao(acExcluirProduto, u"acExcluirProduto"_s, u"Excluir produto"_s, -1);
    acao(acExcluirProdutoLinha, u"acExcluirProdutoLinha"_s, u"Excluir produtos fora de linha"_s, -1);
    acao(acRemoverImagem, u"acRemoverImagem"_s, u"Remover imagem"_s, 0);
    acao(acOcultarZivovero, u"acOcultarZivovero"_s, u"Ocultar no catálogo"_s, 3);
    acao(acExibirZivovero, u"acExibirZivovero"_s, u"Exibir no catálogo"_s, 2);
    acao(acImportarPadronizacoes, u"acImportarPadronizações"_s, u"Importar novas padronizações"_s, 1);
    acao(acCopiarImagemPadronizacao, u"acCopiarImagemPadronizacao"_s,
         u"Copiar foto para padronizações sem imagem"_s, 19);
    acao(acExcluirPadronizacoesBloqueadas, u"acExcluirPadronizacoesBloqueadas"_s,
         u"Excluir padronizações bloqueadas"_s, 0);
    acao(acImportarPasta, u"acImportarPasta"_s, u"Importar pasta..."_s, 1);
    acao(acDetalheImagem, u"acDetalheImagem"_s, u"Imagem"_s, 4);
    acao(acDetalheVideo, u"acDetalheVideo"_s, u"Video"_s, 5);
    acao(acDetalhe360, u"acDetalhe360"_s, u"Imagem 360º"_s, 6);
    acao(acMarketingImagem, u"acMarketingImagem"_s, u"Imagem"_s, 4);
    acao(acMarketingVideo, u"acMarketingVideo"_s, u"Video"_s, 5);

    connect(acGrupo, &QAction::triggered, this, [this] { acGrupoExecute(); });
    connect(acLinha, &QAction::triggered, this, [this] { acLinhaExecute(); });
    connect(acColecao, &QAction::triggered, this, [this] { acColecaoExecute(); });
    connect(acMarca, &QAction::triggered, this, [this] { acMarcaExecute(); });
    connect(acExcluirProduto, &QAction::triggered, this, [this] { acExcluirProdutoExecute(); });
    connect(acExcluirProdutoLinha, &QAction::triggered, this, [this] { acExcluirProdutoLinhaExecute(); });
    // The search and add handlers take a sender, so each gets its own action.
    connect(acPesquisar, &QAction::triggered, this, [this] { acPesquisarExecute(acPesquisar); });
    connect(acAdicionar, &QAction::triggered, this, [this] { acAdicionarExecute(acAdicionar); });

    // The details and marketing entries stay disabled until their page enables them.
    for (QAction* a : {acDetalheImagem, acDetalheVideo, acDetalhe360, acMarketingImagem, acMarketingVideo})
        a->setEnabled(false);

    // The photos page makes popupPadron and popupImagem; the other pages use these.
    auto menu = [this](QMenu*& m, const QString& nome, std::initializer_list<QAction*> itens) {
        // The window owns both the menus and the actions; a menu only refers to its actions, so
        // enabling or disabling an action shows in the menu as well.
        m = new QMenu(this);
        m->setObjectName(nome);
        for (QAction* a : itens)
            m->addAction(a);
    };
    menu(popupExcluir, u"popupExcluir"_s, {acExcluirProduto, acExcluirProdutoLinha});
    menu(popupDetalhes, u"popupDetalhes"_s, {acDetalheImagem, acDetalheVideo, acDetalhe360});
    menu(popupMarketing, u"popupMarketing"_s, {acMarketingImagem, acMarketingVideo});
}

// An index outside the list gives an empty icon instead of failing.
QIcon TfrmGaleria::ImagemAcao(int Indice) const { return imgAcoes.value(Indice); }

// Builds the grouping pop-up once: four buttons that trigger the grouping actions, a tinted marker
// over the current one and the check box. The actions must exist by now, since their text is read
// here. The contents are children of the callout, so they move and close with the pop-up.
void TfrmGaleria::CriarPopupGrupo()
{
    popGrupo = new TPopupCallout(this);
    popGrupo->setObjectName(u"popGrupo"_s);
    popGrupo->resize(169, 220);
    TCalloutRect* call = popGrupo->Callout();
    call->setObjectName(u"callGrupo"_s);
    call->CalloutWidth = 22;
    call->CalloutLength = 9;
    // Puts the pointer's tip 185 + 22 / 2 = 196 pixels down, near the bottom of the 220-pixel
    // window, so a pop-up placed at the right reaches mostly upwards from its target.
    call->CalloutOffset = 185;
    call->CornerRadius = 5;

    rectGrupoSelecao = new QWidget(call);
    rectGrupoSelecao->setObjectName(u"rectGrupoSelecao"_s);
    // The marker lies on top of the buttons, so it must let clicks through to the one beneath.
    rectGrupoSelecao->setAttribute(Qt::WA_TransparentForMouseEvents);
    rectGrupoSelecao->setAutoFillBackground(true);
    QPalette ps = rectGrupoSelecao->palette();
    // An alpha of int(0.3 * 255) = 76 keeps the button under the marker readable.
    ps.setColor(QPalette::Window, QColor(0x7B, 0x99, 0x59, int(0.3 * 255)));
    rectGrupoSelecao->setPalette(ps);
    rectGrupoSelecao->setGeometry(8, 5, 161, 46);

    auto botao = [&](TKvButton*& b, const QString& nome, QAction* ac, int y, int imagem) {
        b = new TKvButton(call);
        b->setObjectName(nome);
        // The height of 44 is also the step between the rows (5, 49, 93, 137). popGrupoPopup works
        // out the marker's position from it, so the two must change together.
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
        // Going through the action means a disabled action ignores the button too. With the action
        // as context, the connection ends when the action is destroyed.
        connect(b, &TKvButton::OnClick, ac, [ac](QObject*) { ac->trigger(); });
    };
    botao(btGrupo, u"btGrupo"_s, acGrupo, 5, 13);
    botao(btLinha, u"btLinha"_s, acLinha, 49, 14);
    botao(btColecao, u"btColecao"_s, acColecao, 93, 12);
    botao(btMarca, u"btMarca"_s, acMarca, 137, 15);
    // The marker was created before the buttons and would otherwise be hidden behind them.
    rectGrupoSelecao->raise();

    chkApenasEmLinha = new QCheckBox(u"Apenas em Linha"_s, call);
    chkApenasEmLinha->setObjectName(u"chkApenasEmLinha"_s);
    chkApenasEmLinha->setGeometry(20, 182, 143, 33);
    QPalette pc = chkApenasEmLinha->palette();
    pc.setColor(QPalette::WindowText, QColor(0xFF5F6062));
    chkApenasEmLinha->setPalette(pc);
    // Uses clicked, which setChecked does not emit, so updating the box from code does not filter
    // the references again or close the pop-up.
    connect(chkApenasEmLinha, &QCheckBox::clicked, this, [this] { chkApenasEmLinhaChange(); });

    popGrupo->OnPopup = [this] { popGrupoPopup(); };
}

// A sender that is null or not a widget, such as a QAction, opens nothing, as the menu needs a
// button to be placed against.
void TfrmGaleria::acExcluirExecute(QObject* Sender)
{
    if (auto* b = qobject_cast<QWidget*>(Sender))
        popupExcluir->popup(PosicaoPopupExcluir(b));
}

// Gives the point at the button's right edge, 30 pixels below its bottom, in screen coordinates. A
// 40 x 40 button at (100, 10) in the window gives (140, 80) before the conversion. The button must
// be inside this window, as mapTo requires.
QPoint TfrmGaleria::PosicaoPopupExcluir(QWidget* Botao) const
{
    const QPoint naJanela = Botao->mapTo(this, QPoint(0, 0));
    return mapToGlobal(naJanela + QPoint(Botao->width(), Botao->height() + 30));
}

void TfrmGaleria::acAgruparExecute(QObject* Sender)
{
    if (auto* b = qobject_cast<QWidget*>(Sender))
        AbrirPopup(b, popGrupo, TPlacement::Right);
}

// Pairs the placement with the opposite pointer side: a window at the target's right points left,
// one above it points down.
void TfrmGaleria::AbrirPopup(QWidget* Target, TPopupCallout* Popup, TPlacement Placement)
{
    Popup->setPlacement(Placement);
    Popup->setPlacementTarget(Target);
    if (Placement == TPlacement::Right) {
        Popup->Callout()->setCalloutPosition(TCalloutPosition::Left);
        // Leaves 5 pixels of the window free under the callout, so the 220-pixel grouping pop-up
        // draws a callout 215 high.
        Popup->setMarginBottom(5);
    } else if (Placement == TPlacement::Top) {
        Popup->Callout()->setCalloutPosition(TCalloutPosition::Bottom);
        // No gap here: the tip has to reach the window's bottom edge, which is placed against the
        // target's top.
        Popup->setMarginBottom(0);
    }
    Popup->Popup();
}

// Runs through OnPopup on every opening, before the window shows, and brings the marker and the
// check box in line with the current state.
void TfrmGaleria::popGrupoPopup()
{
    int k = 0;
    switch (FTipoAbas) {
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
    // Moves the marker to the current row: taColecao gives k = 2 and y = 5 + 2 * 44 = 93, where
    // btColecao sits.
    rectGrupoSelecao->setGeometry(8, 5 + k * btGrupo->height(), direita ? 159 : 161, 46);
    chkApenasEmLinha->setChecked(FApenasEmLinha);
}

// Shared by the four grouping actions. Choosing the current grouping again only closes the pop-up
// and spares rebuilding the tabs. The new type is stored first, because CriarAbasProduto is called
// without it.
void TfrmGaleria::AcaoAgrupamento(TTipoAbas Tipo)
{
    if (FTipoAbas != Tipo) {
        FTipoAbas = Tipo;
        CriarAbasProduto();
    }
    popGrupo->hide();
}

void TfrmGaleria::acGrupoExecute() { AcaoAgrupamento(TTipoAbas::taGrupo); }
void TfrmGaleria::acLinhaExecute() { AcaoAgrupamento(TTipoAbas::taLinha); }
void TfrmGaleria::acColecaoExecute() { AcaoAgrupamento(TTipoAbas::taColecao); }
void TfrmGaleria::acMarcaExecute() { AcaoAgrupamento(TTipoAbas::taMarca); }

void TfrmGaleria::chkApenasEmLinhaChange()
{
    setApenasEmLinha(chkApenasEmLinha->isChecked());
    popGrupo->hide();
}

// Serves both the check box and callers in code, and filters even when the value is unchanged. The
// check box must already exist, so CriarPopupGrupo comes first.
void TfrmGaleria::setApenasEmLinha(bool Value)
{
    FApenasEmLinha = Value;
    // Keeps the box's signals quiet while it is brought in line with the new value.
    const QSignalBlocker bloqueio(chkApenasEmLinha);
    chkApenasEmLinha->setChecked(Value);
    FiltrarReferencias();
}
