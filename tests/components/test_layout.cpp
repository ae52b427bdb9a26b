// Layout presets on a five-control form shaped like the details page's left panel: snapshots
// taken and applied through the controls' declared properties, and the docking of the panel.
#include "uKvControle.h"
#include "uKvLayoutManager.h"
#include "uServicos.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The order matters twice. Block k of a snapshot goes to line k of this list, and SetUp creates
// the controls in this order, so layDetalheInfo has to come before layPlayer360, which is placed
// inside it.
const QStringList Controles{u"layPlayer"_s, u"layDetalheInformativo"_s, u"layDetalheInfo"_s, u"rectDetalhe"_s,
                            u"layPlayer360"_s};

// Align, Anchors, Height, X, Y, Visible, Width of the five controls.
struct TLinha {
    QString align, anchors;
    int h, x, y;
    bool visivel;
    int w;
};

// Writes one control's block in the form Save produces: the name after the opening bracket, one
// property per line, the closing bracket right after the last value, then a blank line. The first
// arg call fills the three texts in one pass, and each later call fills the lowest number left.
QString Bloco(const QString& nome, const TLinha& l)
{
    return u"[%1\nAlign:TAlignLayout = %2\nAnchors:TAnchors = %3\nHeight:Single = %4\nPosition->X:Single = "
           u"%5\n"
           "Position->Y:Single = %6\nVisible:Boolean = %7\nWidth:Single = %8]\n\n"_s
               .arg(nome, l.align, l.anchors)
               .arg(l.h)
               .arg(l.x)
               .arg(l.y)
               .arg(l.visivel ? u"True"_s : u"False"_s)
               .arg(l.w);
}

const QString L = u"akLeft,akTop"_s, LR = u"akLeft,akTop,akRight"_s, LRB = u"akLeft,akTop,akRight,akBottom"_s;
// Rows follow the order of Controles. A docked row's stored size need not be the final one: the
// Client row says 244 high, but docking stretches it to the 304 left in the panel.
const TLinha Image[5] = {{u"None"_s, L, 115, 8, 274, false, 161},
                         {u"Client"_s, LRB, 244, 0, 296, true, 179},
                         {u"Top"_s, LR, 133, 0, 163, true, 179},
                         {u"Top"_s, LR, 143, 0, 20, true, 178},
                         {u"None"_s, L, 94, 8, 136, false, 161}};
const TLinha Video[5] = {{u"None"_s, L, 94, 8, 296, true, 161},
                         {u"Top"_s, LR, 160, 0, 313, false, 177},
                         {u"Top"_s, LR, 249, 0, 163, true, 179},
                         {u"Top"_s, LR, 143, 0, 20, true, 178},
                         {u"None"_s, L, 94, 8, 136, false, 161}};

// Taking the array by reference to exactly five rows makes a table of another length fail to
// compile.
QString Snapshot(const TLinha (&v)[5])
{
    QString t;
    for (int i = 0; i < 5; ++i)
        t += Bloco(Controles[i], v[i]);
    return t;
}

class Presets : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        form->resize(400, 600);
        painel = new QWidget(form.get());
        painel->setObjectName(u"layoutDetalheInfo"_s);
        painel->setGeometry(0, 0, 179, 600);
        auto* dock = new TKvDockLayout(painel);
        // The 20 pixels of top padding are why the first docked control starts at y = 20.
        dock->setContentsMargins(0, 20, 0, 0);
        for (const QString& nome : Controles) {
            // layPlayer360 goes inside layDetalheInfo, so its position is relative to that control
            // and not to the panel.
            auto* c = new TKvControle(nome == u"layPlayer360"_s ? Ctl(u"layDetalheInfo"_s) : painel);
            c->setObjectName(nome);
        }
        manager = new TKvLayoutManager(form.get());
        // The pairs hold pointers to the tables, because an array would decay and lose the length
        // that Snapshot requires.
        for (const auto& [nome, valores] : {std::pair{u"Image"_s, &Image}, std::pair{u"Video"_s, &Video}}) {
            TKvLayoutStyleItem* item = manager->Layouts().Add();
            item->setName(nome);
            item->setControls(Controles);
            item->setStyleText(Snapshot(*valores));
        }
        // These two have controls but no style text. They bring the list to four entries, which
        // makes index 4 the first one out of range.
        for (int i = 0; i < 2; ++i)
            manager->Layouts().Add()->setControls(Controles);  // "Informativo" and "360" stand-ins
        form->show();
    }
    // Searches the whole tree below the form, so nested controls are found too; an unknown name
    // gives a null pointer.
    TKvControle* Ctl(const QString& nome) const { return form->findChild<TKvControle*>(nome); }
    // Every control's geometry and visibility.
    std::string Estado() const
    {
        QString s;
        for (const QString& n : Controles) {
            const TKvControle* c = Ctl(n);
            const QRect g = c->isHidden() ? QRect() : c->geometry();  // a hidden control's place is moot
            s += u"%1 %2,%3 %4x%5 %6 %7 %8\n"_s.arg(n)
                     .arg(g.x())
                     .arg(g.y())
                     .arg(g.width())
                     .arg(g.height())
                     .arg(c->isHidden() ? u"oculto"_s : u"visivel"_s)
                     .arg(int(c->Align()))
                     .arg(int(c->Anchors()));
        }
        return s.toStdString();
    }
    // Declared before form, so the services exist before any control is created and outlive them
    // all. painel is a child of form and is deleted with it.
    ServicosDeTeste servicos;
    std::unique_ptr<QWidget> form;
    QWidget* painel = nullptr;
    TKvLayoutManager* manager = nullptr;
};

TEST_F(Presets, VideoAfterImageMovesThePlayerAndHidesTheCallouts)
{
    EXPECT_EQ(manager->SelectedLayout(), -1);
    manager->setSelectedLayout(0);
    EXPECT_EQ(manager->SelectedLayout(), 0);
    EXPECT_TRUE(Ctl(u"layPlayer"_s)->isHidden());
    EXPECT_FALSE(Ctl(u"layDetalheInformativo"_s)->isHidden());
    // Docked: the picker from the top padding, the editing panel under it, the callouts fill the rest.
    EXPECT_EQ(Ctl(u"rectDetalhe"_s)->geometry(), QRect(0, 20, 179, 143));
    EXPECT_EQ(Ctl(u"layDetalheInfo"_s)->geometry(), QRect(0, 163, 179, 133));
    // The stacked heights add up: 20 + 143 = 163, then 163 + 133 = 296, and the Client control
    // takes the remaining 304.
    EXPECT_EQ(Ctl(u"layDetalheInformativo"_s)->geometry(), QRect(0, 296, 179, 600 - 296));

    manager->Layouts().Items(1)->Load();
    TKvControle* player = Ctl(u"layPlayer"_s);
    EXPECT_FALSE(player->isHidden());
    // With Align None the control is left out of the docking and takes the stored place and size
    // as they are.
    EXPECT_EQ(player->geometry(), QRect(8, 296, 161, 94));
    EXPECT_FLOAT_EQ(player->Position()->X(), 8);
    EXPECT_FLOAT_EQ(player->Position()->Y(), 296);
    EXPECT_FLOAT_EQ(player->Height(), 94);
    EXPECT_TRUE(Ctl(u"layDetalheInformativo"_s)->isHidden());
    EXPECT_EQ(Ctl(u"layDetalheInfo"_s)->geometry(), QRect(0, 163, 179, 249));
    // A hidden control still receives the other values of its block, so it will dock correctly
    // once shown.
    EXPECT_EQ(Ctl(u"layDetalheInformativo"_s)->Align(), TKvControle::TAlignLayout::Top);
    EXPECT_EQ(Ctl(u"layDetalheInformativo"_s)->Anchors(),
              TKvControle::TAnchors(TKvControle::akLeft | TKvControle::akTop | TKvControle::akRight));
}

// A bad index clears the selection, but the layout applied before it stays on the controls.
TEST_F(Presets, AnIndexOutOfRangeSelectsNothingAndChangesNothing)
{
    manager->setSelectedLayout(0);
    const std::string antes = Estado();
    for (int v : {4, -1, -7, 100}) {
        manager->setSelectedLayout(v);
        EXPECT_EQ(manager->SelectedLayout(), -1) << v;
        EXPECT_EQ(Estado(), antes) << v;
    }
    // With an empty list even index 0 is out of range.
    TKvLayoutManager vazio(form.get());
    vazio.setSelectedLayout(0);
    EXPECT_EQ(vazio.SelectedLayout(), -1);
}

TEST_F(Presets, BlocksApplyToTheControlAtTheirPositionWhateverTheirName)
{
    // The blocks name the controls in another order; block k still goes to line k of Controls.
    QString t;
    // Block 0 is labelled rectDetalhe but carries the player's values, and they must land on
    // layPlayer, the first control of the list.
    const int ordem[5] = {3, 0, 4, 1, 2};
    for (int k = 0; k < 5; ++k)
        t += Bloco(Controles[ordem[k]], Video[k]);
    TKvLayoutStyleItem* item = manager->Layouts().Add();
    item->setControls(Controles);
    item->setStyleText(t);
    item->Load();
    EXPECT_EQ(Ctl(u"layPlayer"_s)->geometry(), QRect(8, 296, 161, 94));
    EXPECT_TRUE(Ctl(u"layDetalheInformativo"_s)->isHidden());
    EXPECT_EQ(Ctl(u"rectDetalhe"_s)->geometry(), QRect(0, 20, 179, 143));
}

TEST_F(Presets, SavingThenLoadingChangesNothing)
{
    manager->setSelectedLayout(1);
    // Both fractions are exact in binary, so writing them as text and reading them back can't
    // change them.
    Ctl(u"layPlayer"_s)->setBounds(8.25f, 296.5f, 161, 94);
    const std::string antes = Estado();
    TKvLayoutStyleItem* item = manager->Layouts().Add();
    item->setControls(Controles);
    item->Save();
    manager->setSelectedLayout(0);
    // Without this check the comparison after Load would pass even if Load did nothing.
    ASSERT_NE(Estado(), antes);
    item->Load();
    EXPECT_EQ(Estado(), antes);
    EXPECT_FLOAT_EQ(Ctl(u"layPlayer"_s)->Position()->X(), 8.25f);
    // Properties are stored in lower case; numbers in the C locale.
    EXPECT_EQ(item->Properties(), (QStringList{u"position->x"_s, u"position->y"_s, u"visible"_s, u"anchors"_s,
                                               u"align"_s, u"width"_s, u"height"_s}));
    EXPECT_EQ(TKvLayoutStyleItem::Blocos(item->StyleText()).first().Name, u"layPlayer"_s);
    // Cuts the text at the first block's end and puts the separator back, so one block is
    // compared. Its lines are in alphabetical order, unlike the property list above.
    EXPECT_EQ(
        item->StyleText().section(u"]\n\n"_s, 0, 0) + u"]\n\n"_s,
        u"[layPlayer\nAlign:TAlignLayout = None\nAnchors:TAnchors = akLeft,akTop\nHeight:Single = 94\n"
        "Position->X:Single = 8.25\nPosition->Y:Single = 296.5\nVisible:Boolean = True\nWidth:Single = 161]\n\n"_s);
}

TEST_F(Presets, SnapshotFormatOfSave)
{
    TKvControle* p = Ctl(u"layPlayer360"_s);
    p->setAlign(TKvControle::TAlignLayout::None);
    p->setAnchors(TKvControle::akLeft | TKvControle::akTop);
    p->setBounds(8, 136, 161, 94);
    p->setVisible(false);
    TKvLayoutStyleItem* item = manager->Layouts().Add();
    // The second name matches no control, and Save leaves it out instead of writing an empty
    // block.
    item->setControls({u"layPlayer360"_s, u"semControle"_s});
    item->Save();
    EXPECT_EQ(item->StyleText(), Bloco(u"layPlayer360"_s, {u"None"_s, L, 94, 8, 136, false, 161}));
}

TEST_F(Presets, LinesThatCantBeReadAreSkipped)
{
    manager->setSelectedLayout(1);
    const std::string antes = Estado();
    // The flag says whether the line should change the form. The one line that does uses a decimal
    // comma, and it comes last because its width is read from the control after the loop.
    struct Caso {
        const char* linha;
        bool muda;
    } casos[] = {
        {"Height:Single = abc", false},
        {"Height:Single = ", false},
        {"Align:TAlignLayout = Middle", false},
        {"Anchors:TAnchors = akLeft,akCentre", false},
        {"Visible:Boolean = Talvez", false},
        {"Cor:TAlphaColor = claWhite", false},
        {"Position->Z:Single = 3", false},
        {"Margens->X:Single = 3", false},
        {"sem separador", false},
        {"Width:Single = 150,5", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        // Goes back to the same starting layout before each line, so one case can't affect the
        // next.
        manager->setSelectedLayout(1);
        TKvLayoutStyleItem* item = manager->Layouts().Add();
        item->setControls({u"layPlayer"_s});
        item->setStyleText(u"[layPlayer\n"_s + QString::fromUtf8(c.linha) + u"]\n\n"_s);
        item->Load();
        EXPECT_EQ(Estado() != antes, c.muda);
    }
    EXPECT_FLOAT_EQ(Ctl(u"layPlayer"_s)->Width(), 150.5f);

    // More blocks than controls: the extra ones are skipped; a control that doesn't exist too.
    manager->setSelectedLayout(1);
    TKvLayoutStyleItem* item = manager->Layouts().Add();
    item->setControls({u"naoExiste"_s, u"layPlayer"_s});
    // Block 1 goes to the missing control, block 2 to layPlayer and block 3 to nobody. The player
    // staying visible shows that neither False reached it.
    item->setStyleText(
        u"[a\nVisible:Boolean = False]\n\n[b\nHeight:Single = 50]\n\n[c\nVisible:Boolean = False]\n\n"_s);
    item->Load();
    EXPECT_FALSE(Ctl(u"layPlayer"_s)->isHidden());
    EXPECT_FLOAT_EQ(Ctl(u"layPlayer"_s)->Height(), 50);
}

TEST(PresetsSemContainer, SaveSaysSoAndLoadDoesNothing)
{
    ServicosDeTeste servicos;
    // With no container there is nowhere to look controls up. Save must then keep the stored text,
    // since overwriting it would lose the layout.
    TKvLayoutStyleList lista(nullptr);
    TKvLayoutStyleItem* item = lista.Add();
    EXPECT_EQ(item->DisplayName(), u"Novo layout"_s);
    item->setControls({u"layPlayer"_s});
    item->setStyleText(u"[layPlayer\nVisible:Boolean = False]\n\n"_s);
    item->Load();
    item->Save();
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Container não encontrado"_s);
    EXPECT_EQ(item->StyleText(), u"[layPlayer\nVisible:Boolean = False]\n\n"_s);
}

}  // namespace
