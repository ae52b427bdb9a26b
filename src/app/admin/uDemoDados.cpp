/*
 * Builds the whole demo sample in memory: code rows, products with colour variants, a catalogue,
 * boxes and users. Gerar first copies the constant tables below into code rows, then draws
 * products from them with one fixed-seed random generator. The catalogue refers to products by
 * index and the boxes are chosen while walking the catalogue, so the stages must run in that order
 * and a.Produtos must not be reordered once the catalogue exists. All draws share the one
 * generator, so adding, removing or moving a draw can change everything drawn after it.
 */
#include "uDemoDados.h"

#include <QHash>
#include <QRandomGenerator>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace DemoDados {
namespace {
using DemoFotos::TModelo;

// Tamanho is the code of a size list in kTamanhos. Grupos and Marcas are split on one space, so a
// double space would produce an empty code. A group code missing from kGrupos is not reported:
// grupo() quietly answers with its first entry.
struct TLinha {
    const char *Codigo, *Descricao, *Tamanho;
    int Peso;
    const char* Grupos;  // group codes separated by spaces
    const char* Marcas;
};

// The weights add up to 100, so each one reads as a percentage of the products. Gerar sums them
// itself, so they may change without keeping that total.
const TLinha kLinhas[] = {
    {"FEM", "Feminino", "01", 34, "SAN SAP SCA BOT MOC TEN CHI", "AUR SOL EST"},
    {"MAS", "Masculino", "03", 24, "SOC MOC BOT TEN CHI", "GAU EST"},
    {"INF", "Infantil", "02", 16, "TEN SAN SAP BOT CHI", "PIT"},
    {"ESP", "Esportivo", "05", 12, "TEN CHI", "VEN"},
    {"CON", "Conforto", "01", 14, "SAN SOC MOC SAP", "PAS"},
};

// Gerar draws an index below the size of Nomes and of Materiais, so neither list may be empty.
struct TGrupo {
    const char *Codigo, *Descricao, *Prefixo;
    TModelo Modelo;
    // "Name|style" pairs; style picks the drawing variation.
    std::initializer_list<std::pair<const char*, int>> Nomes;
    std::initializer_list<const char*> Materiais;
};

// The first entry doubles as the fallback of grupo(), so its position matters.
const TGrupo kGrupos[] = {
    {"SAN",
     "Sandálias",
     "SD",
     TModelo::Sandalia,
     {{"Sandália Rasteira", 0},
      {"Sandália Salto Bloco", 1},
      {"Sandália Anabela", 1},
      {"Sandália Papete", 0},
      {"Sandália Gladiadora", 0},
      {"Sandália Tiras Finas", 1}},
     {"Couro", "Couro Legítimo", "Verniz", "Camurça", "Metalizada", "Napa"}},
    {"TEN",
     "Tênis",
     "TN",
     TModelo::Tenis,
     {{"Tênis Casual", 0},
      {"Tênis Running", 1},
      {"Tênis Slip-On", 0},
      {"Tênis Cano Baixo", 1},
      {"Tênis Plataforma", 0},
      {"Tênis Jogging", 1}},
     {"Lona", "Knit", "Couro", "Sintético", "Nobuck", "Couro Ecológico"}},
    {"BOT",
     "Botas",
     "BT",
     TModelo::Bota,
     {{"Bota Cano Curto", 0},
      {"Bota Chelsea", 0},
      {"Bota Cano Alto", 1},
      {"Bota Montaria", 1},
      {"Bota Tratorada", 0}},
     {"Couro", "Camurça", "Nobuck", "Couro Legítimo", "Verniz"}},
    {"SAP",
     "Sapatilhas",
     "SP",
     TModelo::Sapatilha,
     {{"Sapatilha Laço", 0}, {"Sapatilha Bico Fino", 1}, {"Sapatilha Matelassê", 0}, {"Sapatilha Básica", 1}},
     {"Napa", "Verniz", "Camurça", "Couro", "Metalizada"}},
    {"CHI",
     "Chinelos",
     "CH",
     TModelo::Chinelo,
     {{"Chinelo Slide", 0}, {"Chinelo de Dedo", 1}, {"Chinelo Tiras Trançadas", 0}},
     {"EVA", "Borracha", "Couro"}},
    {"MOC",
     "Mocassins",
     "MC",
     TModelo::Mocassim,
     {{"Mocassim Drive", 0}, {"Mocassim Franja", 1}, {"Mocassim Penny", 0}, {"Loafer Tratorado", 1}},
     {"Couro Legítimo", "Camurça", "Nobuck", "Couro"}},
    {"SCA",
     "Scarpins",
     "SC",
     TModelo::Scarpin,
     {{"Scarpin Salto Alto", 0}, {"Scarpin Salto Médio", 1}, {"Scarpin Bico Fino", 0}, {"Scarpin Chanel", 1}},
     {"Verniz", "Couro", "Camurça", "Metalizado"}},
    {"SOC",
     "Sapatos",
     "SS",
     TModelo::Sapato,
     {{"Sapato Social Oxford", 0}, {"Sapato Derby", 1}, {"Sapato Casual Brogue", 0}, {"Sapato Monk", 1}},
     {"Couro Legítimo", "Couro", "Verniz", "Nobuck"}},
};

struct TCor {
    const char* Nome;
    // Written as 0xRRGGBB without alpha; QColor::fromRgb makes the result opaque. As 0 means no
    // second colour, pure black cannot be a Detalhe: Laranja uses 0x1E1E1E instead.
    QRgb Principal, Detalhe;  // Detalhe 0: none
};

// A colour's position decides its variant code, so inserting one in the middle renumbers those
// after it and also shifts the limit set by kCoresSobrias.
const TCor kCores[] = {
    {"Preto", 0x1E1E1E, 0},
    {"Branco", 0xF4F4F2, 0},
    {"Caramelo", 0xB5712F, 0},
    {"Café", 0x4B2E1E, 0},
    {"Nude", 0xE3BFA0, 0},
    {"Branco/Nude", 0xF4F4F2, 0xE3BFA0},
    {"Azul Marinho", 0x1F2D4D, 0},
    {"Vermelho", 0xB3202A, 0},
    {"Vinho", 0x6A1B2A, 0},
    {"Cinza", 0x8A8D91, 0},
    {"Verde Oliva", 0x6B6B3A, 0},
    {"Rosa Quartzo", 0xE8A0B4, 0},
    {"Dourado", 0xC9A24B, 0},
    {"Prata", 0xBFC3C7, 0},
    {"Camel", 0xC19A6B, 0},
    {"Off White", 0xEFE9DE, 0},
    {"Mostarda", 0xC99A2E, 0},
    {"Jeans", 0x4F6D8F, 0},
    {"Preto/Branco", 0x1E1E1E, 0xF4F4F2},
    {"Marrom", 0x6B4226, 0},
    {"Azul Royal", 0x2A4FBF, 0xF4F4F2},
    {"Lilás", 0xB59BD1, 0},
    {"Amarelo", 0xF2C230, 0},
    {"Verde Menta", 0x9ED9C0, 0xF4F4F2},
    {"Laranja", 0xE8742A, 0x1E1E1E},
};
// Covers indexes 0 to 20, Preto to Azul Royal. It must stay at 5 or more, because Gerar may look
// for five different colours below this limit and would otherwise never leave its loop.
constexpr int kCoresSobrias = 21;  // the first ones suit adult lines; the rest are bright

// Sizes run from smallest to largest, since a product's range is cut from the two ends. A cut
// takes at most one size from each end, so the shortest list, 04 with seven sizes, still leaves
// five.
const char* kTamanhos[][2] = {
    {"01", "33 34 35 36 37 38 39 40"},          {"02", "25 26 27 28 29 30 31 32"},
    {"03", "37 38 39 40 41 42 43 44"},          {"04", "18 19 20 21 22 23 24"},
    {"05", "34 35 36 37 38 39 40 41 42 43 44"},
};

const char* kColecoes[][2] = {
    {"PV27", "Primavera-Verão 2027"}, {"AV27", "Alto Verão 2027"},     {"OI26", "Outono-Inverno 2026"},
    {"PV26", "Primavera-Verão 2026"}, {"OI27", "Outono-Inverno 2027"}, {"ESS", "Essenciais"},
};

const char* kMarcas[][2] = {
    {"AUR", "Aurora Calçados"}, {"SOL", "Solaré"},        {"EST", "Estação Urbana"},
    {"GAU", "Gaúcho Couros"},   {"PIT", "Pé de Pitanga"}, {"VEN", "Vento Sul Sport"},
    {"PAS", "Passo Leve"},
};

const char* kTextos[] = {
    "Confortável do primeiro ao último passo, com palmilha macia e solado antiderrapante.",
    "Acabamento artesanal e costura aparente; combina com o dia a dia e com ocasiões especiais.",
    "Leve e flexível, feito para acompanhar a rotina com estilo.",
    "Modelagem anatômica, forro respirável e solado de borracha natural.",
    "Clássico atemporal da coleção, em couro selecionado e palmilha acolchoada.",
};

// The reference points into the constant table, so it stays valid for the whole run. An unknown
// code gives the first group rather than an error.
const TGrupo& grupo(const QString& codigo)
{
    for (const TGrupo& g : kGrupos)
        if (QString::fromUtf8(g.Codigo) == codigo)
            return g;
    return kGrupos[0];
}

// Gives an empty list for an unknown code. Gerar indexes the result without a check, so the size
// codes in kLinhas, and the 04 that it sets itself, must have a row in kTamanhos.
QStringList tamanhosDaLista(const QString& codigo)
{
    for (const auto& t : kTamanhos)
        if (QString::fromUtf8(t[0]) == codigo)
            return QString::fromUtf8(t[1]).split(u' ');
    return {};
}

// A box's grid over n sizes: more pairs in the middle sizes.
QList<int> gradeSortida(int n, int pares)
{
    QList<int> q(n, 0);
    // Pairs alternate left and right of the centre, and the distance grows by 0.7 of a size every
    // two pairs, then starts again at the centre after n / 2 + 1 steps. With n = 7 and 12 pairs
    // the grid becomes 0 1 3 4 3 1 0. Each pass adds one pair, so the sum equals pares.
    for (int i = 0; i < pares; ++i) {
        const double meio = (n - 1) / 2.0;
        int pos = int(meio + ((i % 2) ? 1 : -1) * ((i / 2) % (n / 2 + 1)) * 0.7 + 0.5);
        // The clamp keeps the position inside the list; it needs n of at least 1, as its upper
        // bound would otherwise fall below the lower one.
        q[std::clamp(pos, 0, n - 1)] += 1;
    }
    return q;
}
}  // namespace

TAmostra Gerar()
{
    TAmostra a;
    QRandomGenerator rng(20270301u);
    // Gives 0 to n - 1, so n must be positive.
    auto sorteio = [&](int n) { return int(rng.bounded(n)); };

    // The products below store these same codes in Colecao, Linha, Grupo, Tamanho and Marca, so
    // both sides must come from the same constant tables.
    for (const auto& c : kColecoes)
        a.Codigos.append({u"03"_s, QString::fromUtf8(c[0]), QString::fromUtf8(c[1])});
    for (const TLinha& l : kLinhas)
        a.Codigos.append({u"05"_s, QString::fromUtf8(l.Codigo), QString::fromUtf8(l.Descricao)});
    for (const TGrupo& g : kGrupos)
        a.Codigos.append({u"06"_s, QString::fromUtf8(g.Codigo), QString::fromUtf8(g.Descricao)});
    for (const auto& t : kTamanhos)
        a.Codigos.append({u"22"_s, QString::fromUtf8(t[0]), QString::fromUtf8(t[1])});
    for (const auto& m : kMarcas)
        a.Codigos.append({u"70"_s, QString::fromUtf8(m[0]), QString::fromUtf8(m[1])});

    // 320 references over the lines by weight; codes are the group's prefix and a number.
    QHash<QString, int> proximo;
    int pesoTotal = 0;
    for (const TLinha& l : kLinhas)
        pesoTotal += l.Peso;
    const int total = 320;
    for (int i = 0; i < total; ++i) {
        // Walks the lines, taking each weight off r until r falls inside one. With r = 60: 60 - 34
        // = 26, 26 - 24 = 2, and 2 is below 16, so the line is INF.
        int r = sorteio(pesoTotal);
        const TLinha* linha = &kLinhas[0];
        for (const TLinha& l : kLinhas) {
            if (r < l.Peso) {
                linha = &l;
                break;
            }
            r -= l.Peso;
        }
        const QStringList grupos = QString::fromUtf8(linha->Grupos).split(u' ');
        const TGrupo& g = grupo(grupos[sorteio(int(grupos.size()))]);
        // An initializer_list has no index operator, hence the step from begin().
        const auto nome = *(g.Nomes.begin() + sorteio(int(g.Nomes.size())));
        const QString material = QString::fromUtf8(*(g.Materiais.begin() + sorteio(int(g.Materiais.size()))));
        const QStringList marcas = QString::fromUtf8(linha->Marcas).split(u' ');

        TProduto p;
        // Numbers are counted per prefix from 1001 and advance by 1 to 3, so codes have gaps but
        // never repeat: after SD1001 comes SD1002, SD1003 or SD1004.
        const int num = proximo.value(QString::fromUtf8(g.Prefixo), 1001);
        proximo[QString::fromUtf8(g.Prefixo)] = num + 1 + sorteio(3);
        p.Codigo = QString::fromUtf8(g.Prefixo) + QString::number(num);
        p.Descricao = QString::fromUtf8(nome.first) + u' ' + material;
        if (QString::fromUtf8(linha->Codigo) == QStringLiteral("INF"))
            p.Descricao += QStringLiteral(" Infantil");
        p.Linha = QString::fromUtf8(linha->Codigo);
        p.Grupo = QString::fromUtf8(g.Codigo);
        p.Marca = marcas[sorteio(int(marcas.size()))];
        p.Colecao = QString::fromUtf8(kColecoes[sorteio(int(std::size(kColecoes)))][0]);
        p.Modelo = g.Modelo;
        p.Estilo = nome.second;
        p.Tamanho = QString::fromUtf8(linha->Tamanho);
        // One in four children's products moves to the smaller list 04. This must come before the
        // list is looked up, as the range is cut from it.
        if (p.Linha == QStringLiteral("INF") && sorteio(4) == 0)
            p.Tamanho = QStringLiteral("04");
        const QStringList lista = tamanhosDaLista(p.Tamanho);
        // Each end is shortened independently in one case out of three. For list 01, both cuts
        // turn 33 to 40 into 34 to 39.
        int ini = 0, fim = int(lista.size()) - 1;
        if (sorteio(3) == 0)
            ini = 1;
        if (sorteio(3) == 0)
            fim -= 1;
        p.TamIni = lista[ini];
        p.TamFim = lista[fim];
        p.Faixa = lista.mid(ini, fim - ini + 1);
        // Splits 100 values into 84 for S, 8 for N and 8 for A.
        const int e = sorteio(100);
        p.EmLinha = e < 84 ? QStringLiteral("S") : (e < 92 ? QStringLiteral("N") : QStringLiteral("A"));
        p.Galvora = sorteio(100) < 88 ? QStringLiteral("S") : QStringLiteral("N");

        // 2 to 5 colours; bright ones only for kids and sports.
        const bool vivas = p.Linha == QStringLiteral("INF") || p.Linha == QStringLiteral("ESP");
        const int nCores = 2 + sorteio(4);
        QList<int> cores;
        // Draws again on a repeated colour, so the product ends with nCores different ones.
        while (cores.size() < nCores) {
            const int c = vivas ? sorteio(int(std::size(kCores))) : sorteio(kCoresSobrias);
            if (!cores.contains(c))
                cores.append(c);
        }
        // Puts the variants in palette order, which also makes their codes ascend.
        std::sort(cores.begin(), cores.end());
        for (int k = 0; k < cores.size(); ++k) {
            const TCor& c = kCores[cores[k]];
            TVariante v;
            // Ten times the one-based palette position, padded to three digits: Preto is 010 and
            // Laranja, the 25th, is 250.
            v.Codigo = QStringLiteral("%1").arg((cores[k] + 1) * 10, 3, 10, QLatin1Char('0'));
            v.Cor = QString::fromUtf8(c.Nome);
            v.Descricao = material + u' ' + v.Cor;
            v.Principal = QColor::fromRgb(c.Principal);
            if (c.Detalhe)
                v.Detalhe = QColor::fromRgb(c.Detalhe);
            // The first colour always stays on offer.
            if (k > 0) {
                // A blocked variant is never also personalised, and for it the second draw is
                // skipped.
                v.Bloqueada = sorteio(100) < 10;
                v.Personalizada = !v.Bloqueada && sorteio(100) < 4;
            }
            // Blocks one random size, then half the time the last size too, unless that was the
            // one already drawn.
            if (sorteio(100) < 15 && p.Faixa.size() > 2) {
                v.TamanhosBloqueados << p.Faixa[sorteio(int(p.Faixa.size()))];
                if (sorteio(2) == 0 && !v.TamanhosBloqueados.contains(p.Faixa.last()))
                    v.TamanhosBloqueados << p.Faixa.last();
            }
            p.Variantes.append(v);
        }
        a.Produtos.append(p);
    }

    // The catalogue: eight references of each line, chiefly in line and meant for it, plus a few
    // out of line (with and without stock) so the tiles' warnings show.
    for (const TLinha& l : kLinhas) {
        int emLinha = 0, fora = 0;
        // Scans in generation order and takes at most seven products with EmLinha S and one with
        // another value. A line that runs short simply gets fewer.
        for (int i = 0; i < a.Produtos.size() && emLinha + fora < 8; ++i) {
            const TProduto& p = a.Produtos[i];
            if (p.Linha != QString::fromUtf8(l.Codigo) || p.Galvora != QStringLiteral("S"))
                continue;
            if (p.EmLinha == QStringLiteral("S")) {
                if (emLinha >= 7)
                    continue;
                ++emLinha;
            } else {
                if (fora >= 1)
                    continue;
                ++fora;
            }
            // The size of a.Catalogo before the append serves as the item's running number. It
            // continues across lines, so the variations below do not restart with each line.
            TItemCatalogo item;
            item.Produto = i;
            // Items 2, 5, 8 and so on stay without text; the others rotate through the five texts.
            if (a.Catalogo.size() % 3 != 2)
                item.Texto = QString::fromUtf8(kTextos[a.Catalogo.size() % std::size(kTextos)]);
            item.ComFotos = a.Catalogo.size() % 10 != 7;
            // The first variant is never blocked or personalised, so this list always has at least
            // one entry.
            for (int k = 0; k < p.Variantes.size(); ++k)
                if (!p.Variantes[k].Bloqueada && !p.Variantes[k].Personalizada)
                    item.Variantes.append(k);
            // SemFoto and Ocultas hold positions in item.Variantes, not in the product. If variant
            // 1 of four is blocked, Variantes is 0 2 3, and a SemFoto of 2 means the product's
            // variant 3. The first test needs an odd running number and the second an even one, so
            // no item gets both.
            if (item.Variantes.size() > 2 && a.Catalogo.size() % 4 == 1)
                item.SemFoto.append(int(item.Variantes.size()) - 1);
            if (item.Variantes.size() > 1 && a.Catalogo.size() % 6 == 0)
                item.Ocultas.append(1);
            a.Catalogo.append(item);
        }
    }

    // Boxes: one per line (reach 'L'), one per group (reach 'G'), and some of a single product ('P'),
    // each owned by a catalogue product so the boxes page shows them.
    QStringList linhasComCaixa, gruposComCaixa;
    for (int n = 0; n < a.Catalogo.size(); ++n) {
        const TProduto& p = a.Produtos[a.Catalogo[n].Produto];
        const int tam = int(p.Faixa.size());
        // A product owns at most one box, tested in the order line, group, single product. The
        // product that takes its line's box leaves its group open for a later one.
        if (!linhasComCaixa.contains(p.Linha)) {
            linhasComCaixa << p.Linha;
            QString desc;
            for (const TLinha& l : kLinhas)
                if (QString::fromUtf8(l.Codigo) == p.Linha)
                    desc = QStringLiteral("Caixa Master %1 24 pares").arg(QString::fromUtf8(l.Descricao));
            // Two grids of 12 pairs make the 24 in the description. Quantities follow the size
            // range of the owning product, as tam is taken from its Faixa.
            a.Caixas.append(
                {p.Codigo, desc, QStringLiteral("L"), {{gradeSortida(tam, 12)}, {gradeSortida(tam, 12)}}});
        } else if (!gruposComCaixa.contains(p.Grupo)) {
            gruposComCaixa << p.Grupo;
            a.Caixas.append(
                {p.Codigo,
                 QStringLiteral("Grade Sortida %1 12 pares").arg(QString::fromUtf8(grupo(p.Grupo).Descricao)),
                 QStringLiteral("G"),
                 {{gradeSortida(tam, 12)}}});
        } else if (n % 5 == 0) {
            // The first grid has one pair of each size, the second six pairs gathered around the
            // middle.
            QList<int> um(tam, 1);
            a.Caixas.append({p.Codigo,
                             QStringLiteral("Caixa Individual %1").arg(p.Codigo),
                             QStringLiteral("P"),
                             {{um}, {gradeSortida(tam, 6)}}});
        }
    }

    // ADMIN's stored form holds bytes Windows-1252 leaves unassigned, as most forms of a real
    // installation do.
    a.Usuarios = {
        {QStringLiteral("ADMIN"), QStringLiteral("admin"), QStringLiteral("MASTER"), true},
        {QStringLiteral("ESTUDIO"), QStringLiteral("foto2027"), QStringLiteral("CATALOGO;FOTOGRAFIA"), true},
        {QStringLiteral("VENDEDOR"), QStringLiteral("vendas"), QStringLiteral("COMERCIAL"), false},
    };
    // The groups named here also appear in the users' Grupos, where several are joined with a
    // semicolon. MASTER and CATALOGO get no pair.
    a.Opcoes = {
        {QStringLiteral("FOTOGRAFIA"), QStringLiteral("Galvora1")},
        {QStringLiteral("FOTOGRAFIA"), QStringLiteral("Produtos1")},
        {QStringLiteral("COMERCIAL"), QStringLiteral("Pedidos1")},
        {QStringLiteral("COMERCIAL"), QStringLiteral("Clientes1")},
    };
    return a;
}
}  // namespace DemoDados
