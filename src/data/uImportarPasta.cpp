#include "uImportarPasta.h"

#include "uGravarImagem.h"

#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uImagens.h"
#include "uLeitorImagem.h"
#include "uRecorte.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <deque>
#include <future>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace ImportarPasta {

namespace {
QString SemBrancosFinais(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    s.truncate(n);
    return s;
}

bool Numero(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The outcome of one file's picture work, made on a worker thread.
struct TProcessado {
    TResultado Resultado = TResultado::Pendente;
    QString Motivo;
    QSize Tamanho;
    TCodificada Codificada;
};

TProcessado Processar(const QString& caminho, bool codificar)
{
    TProcessado r;
    try {
        QImage img = LerImagem(caminho);
        r.Tamanho = img.size();
        if (img.size() == TamanhoImagem)
            r.Resultado = TResultado::Colocada;
        else if (Proporcao43(img.size()))
            r.Resultado = TResultado::Ajustada;
        else
            r.Resultado = TResultado::PrecisaCorte;
        if (!codificar || r.Resultado == TResultado::PrecisaCorte)
            return r;
        if (r.Resultado == TResultado::Ajustada)
            img = Ajustar(img);
        r.Codificada = Codificar(img);
    } catch (const EImagemInvalida& e) {
        r.Resultado = TResultado::NaoImagem;
        r.Motivo = e.Mensagem();
    } catch (const std::bad_alloc&) {
        r.Resultado = TResultado::Falhou;
        r.Motivo = u"memória insuficiente para a imagem"_s;
    } catch (const std::exception& e) {
        r.Resultado = TResultado::Falhou;
        r.Motivo = QString::fromUtf8(e.what());
    }
    return r;
}
}  // namespace

QString Chave(const QString& texto)
{
    const QString d = texto.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    bool separar = false;
    for (QChar c : d) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == u'_' || c == u'-' || c == u'.' || c.isSpace()) {
            separar = true;
            continue;
        }
        if (separar && !r.isEmpty())
            r += u' ';
        separar = false;
        r += c;
    }
    return r.toUpper();
}

bool TipoImagem(const QString& nome)
{
    static const QSet<QString> tipos{u"jpg"_s, u"jpeg"_s, u"png"_s, u"bmp"_s, u"webp"_s};
    return tipos.contains(QFileInfo(nome).suffix().toLower());
}

bool Proporcao43(QSize t)
{
    if (t.width() <= 0 || t.height() <= 0)
        return false;
    const double razao = (double(t.width()) / t.height()) / (4.0 / 3.0);
    return std::abs(razao - 1.0) <= 0.01;
}

QStringList ArquivosDaPasta(const QString& pasta)
{
    const QDir dir(pasta);
    if (!QFileInfo(pasta).isDir())
        throw std::runtime_error(
            u"A pasta \"%1\" não foi encontrada."_s.arg(QDir::toNativeSeparators(pasta)).toStdString());
    if (!QFileInfo(pasta).isReadable())
        throw std::runtime_error(
            u"Não foi possível ler a pasta \"%1\"."_s.arg(QDir::toNativeSeparators(pasta)).toStdString());
    const QFileInfoList infos =
        dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QStringList r;
    for (const QFileInfo& i : infos)
        r << i.absoluteFilePath();
    return r;
}

TMapa CarregarMapa(TdmGlobal& global, TdmExterno& externo, const QStringList& nomes)
{
    TMapa m;
    TKvQuery produtos = Catalogo::Produtos(global);
    produtos.Open();
    for (produtos.First(); !produtos.Eof(); produtos.Next()) {
        const QString codigo = SemBrancosFinais(produtos.AsString(u"COD_PR"_s));
        m.Referencias.insert(Chave(codigo), codigo);
    }
    TKvQuery variantes = Catalogo::PadronizacoesComFoto(global);
    variantes.Open();
    for (variantes.First(); !variantes.Eof(); variantes.Next())
        m.Variantes[SemBrancosFinais(variantes.AsString(u"PRODUTO_PP"_s))].append(
            {SemBrancosFinais(variantes.AsString(u"PADRONIZ_PP"_s)), QString(),
             variantes.AsInteger(u"TEM_FOTO"_s) != 0});

    // The ERP colours, only for the references some name can start with.
    QSet<QString> citadas;
    for (const QString& nome : nomes) {
        const QStringList partes = Chave(QFileInfo(nome).completeBaseName()).split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i <= partes.size(); ++i) {
            const auto r = m.Referencias.constFind(partes.mid(0, i).join(u' '));
            if (r != m.Referencias.constEnd() && m.Variantes.contains(*r))
                citadas.insert(*r);
        }
    }
    TKvQuery cores = Catalogo::CoresPadronizacoesERP(externo);
    for (const QString& ref : std::as_const(citadas)) {
        cores.Close();
        cores.SetParam(u"PRODUTO"_s, ref);
        cores.Open();
        QHash<QString, QString> porCodigo;
        for (cores.First(); !cores.Eof(); cores.Next())
            porCodigo.insert(SemBrancosFinais(cores.AsString(u"PADRONIZ_PP"_s)),
                             cores.AsString(u"DESC_PP"_s).trimmed());
        for (TVariante& v : m.Variantes[ref])
            v.Cor = porCodigo.value(v.Codigo);
    }
    return m;
}

QList<TArquivo> Relacionar(const TMapa& mapa, const QStringList& caminhos)
{
    QList<TArquivo> lista;
    lista.reserve(caminhos.size());
    for (const QString& caminho : caminhos) {
        TArquivo a;
        a.Caminho = caminho;
        a.Nome = QFileInfo(caminho).fileName();
        if (!TipoImagem(a.Nome)) {
            a.Resultado = TResultado::Ignorada;
            lista << a;
            continue;
        }
        const QStringList t = Chave(QFileInfo(caminho).completeBaseName()).split(u' ', Qt::SkipEmptyParts);
        // The longest reference the name starts with that gives a variant; else the longest one.
        QString refAchada;
        bool achou = false;
        for (qsizetype i = t.size(); i >= 1 && !achou; --i) {
            const auto r = mapa.Referencias.constFind(t.mid(0, i).join(u' '));
            if (r == mapa.Referencias.constEnd())
                continue;
            if (refAchada.isEmpty())
                refAchada = *r;
            const QStringList resto = t.mid(i);
            if (resto.isEmpty())
                continue;
            const QList<TVariante> variantes = mapa.Variantes.value(*r);
            // By code first, then by colour; an ambiguous colour names no variant.
            auto procurar = [&](const QString& chave, TVariante& achada) {
                for (const TVariante& v : variantes)
                    if (Chave(v.Codigo) == chave) {
                        achada = v;
                        return true;
                    }
                int n = 0;
                for (const TVariante& v : variantes)
                    if (!v.Cor.isEmpty() && Chave(v.Cor) == chave) {
                        achada = v;
                        ++n;
                    }
                return n == 1;
            };
            TVariante v;
            int foto = 0;
            bool ok = procurar(resto.join(u' '), v);
            if (!ok && resto.size() >= 2 && Numero(resto.last())) {
                ok = procurar(resto.mid(0, resto.size() - 1).join(u' '), v);
                foto = ok ? resto.last().toInt() : 0;
            }
            if (!ok)
                continue;
            achou = true;
            a.Referencia = *r;
            a.Padronizacao = v.Codigo;
            a.Cor = v.Cor;
            a.Substitui = v.TemFoto;
            a.Primeira = std::none_of(variantes.begin(), variantes.end(),
                                      [&](const TVariante& o) { return o.Codigo < v.Codigo; });
            a.Foto = foto;
            a.Resultado = foto > 1 ? TResultado::NaoPrincipal : TResultado::Pendente;
        }
        if (!achou) {
            a.Referencia = refAchada;
            a.Resultado = refAchada.isEmpty() ? TResultado::ReferenciaDesconhecida
                                              : TResultado::PadronizacaoDesconhecida;
        }
        lista << a;
    }
    // Two files for one variant photo: neither is stored.
    QHash<QPair<QString, QString>, int> porVariante;
    for (const TArquivo& a : std::as_const(lista))
        if (a.Resultado == TResultado::Pendente)
            ++porVariante[{a.Referencia, a.Padronizacao}];
    for (TArquivo& a : lista)
        if (a.Resultado == TResultado::Pendente && porVariante.value({a.Referencia, a.Padronizacao}) > 1)
            a.Resultado = TResultado::Conflito;
    return lista;
}

QList<TArquivo> Relacionar(TdmGlobal& global, TdmExterno& externo, const QStringList& caminhos)
{
    return Relacionar(CarregarMapa(global, externo, caminhos), caminhos);
}

QImage Ajustar(const QImage& imagem)
{
    // The editor's crop of the whole picture: fitted on white without enlarging.
    return Imagens::CropToCanvas(imagem, QRectF(imagem.rect()), TamanhoImagem);
}

TCodificada Codificar(const QImage& foto)
{
    const Imagens::TImagemPreparada p = Imagens::Preparar(foto);
    return {p.Imagem, p.Thumb};
}

void Gravar(TdmGlobal& global, const TArquivo& a, const TCodificada& c)
{
    GravarImagem(global, TDestinoImagem::Foto(a.Referencia, a.Padronizacao), {c.Foto, c.Thumb});
}

bool Colocavel(TResultado r) { return r == TResultado::Colocada || r == TResultado::Ajustada; }

bool Executar(TdmGlobal& global, QList<TArquivo>& arquivos, const TOpcoes& opcoes)
{
    QList<int> fila;
    for (int i = 0; i < arquivos.size(); ++i)
        if (arquivos[i].Resultado == TResultado::Pendente || Colocavel(arquivos[i].Resultado))
            fila << i;
    const int total = int(fila.size());
    const int threads = opcoes.Threads > 0 ? opcoes.Threads : qMax(1, QThread::idealThreadCount());
    // A few files ahead of the writer: enough to keep every core busy, never the whole folder.
    const int adiante = threads * 2;
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    std::deque<std::pair<int, std::future<TProcessado>>> andamento;
    qsizetype proxima = 0;
    auto enviar = [&] {
        while (proxima < fila.size() && int(andamento.size()) < adiante) {
            const int i = fila[proxima++];
            auto tarefa = std::make_shared<std::packaged_task<TProcessado()>>(
                [caminho = arquivos[i].Caminho, gravar = opcoes.Gravar] {
                    return Processar(caminho, gravar);
                });
            andamento.emplace_back(i, tarefa->get_future());
            pool.start([tarefa] { (*tarefa)(); });
        }
    };
    bool continuar = true;
    int feitos = 0;
    enviar();
    while (!andamento.empty()) {
        auto& [i, futuro] = andamento.front();
        while (futuro.wait_for(std::chrono::milliseconds(opcoes.Aguardando ? 10 : 1000)) !=
               std::future_status::ready)
            if (opcoes.Aguardando)
                opcoes.Aguardando();
        TProcessado p = futuro.get();
        TArquivo& a = arquivos[i];
        andamento.pop_front();
        a.Tamanho = p.Tamanho;
        a.Resultado = p.Resultado;
        a.Motivo = p.Motivo;
        if (opcoes.Gravar && Colocavel(p.Resultado)) {
            bool gravou = false;
            try {
                Gravar(global, a, p.Codificada);
                gravou = true;
            } catch (const std::exception& e) {
                a.Resultado = TResultado::Falhou;
                a.Motivo = QString::fromUtf8(e.what());
            }
            if (gravou && opcoes.Gravada)
                opcoes.Gravada(a, p.Codificada);
        }
        p = {};
        ++feitos;
        if (opcoes.Progresso && !opcoes.Progresso(feitos, total, a)) {
            continuar = false;
            break;
        }
        enviar();
    }
    if (!continuar) {
        // Files already with the workers are waited for and dropped: none of them is written.
        for (auto& par : andamento)
            par.second.wait();
        andamento.clear();
        pool.waitForDone();
        if (opcoes.Gravar)
            for (int k = feitos; k < total; ++k)
                arquivos[fila[k]].Resultado = TResultado::NaoImportada;
    }
    return continuar;
}

QString Destino(const TArquivo& a)
{
    if (a.Padronizacao.isEmpty())
        return a.Referencia;
    return a.Referencia + u" / "_s + a.Padronizacao + (a.Cor.isEmpty() ? QString() : u" - "_s + a.Cor);
}

QString Texto(const TArquivo& a)
{
    QString t;
    switch (a.Resultado) {
    case TResultado::Pendente:
        t = u"a verificar"_s;
        break;
    case TResultado::Colocada:
        t = u"colocada"_s;
        break;
    case TResultado::Ajustada:
        t = u"colocada após ajuste (%1x%2)"_s.arg(a.Tamanho.width()).arg(a.Tamanho.height());
        break;
    case TResultado::PrecisaCorte:
        t = u"precisa de corte (%1x%2)"_s.arg(a.Tamanho.width()).arg(a.Tamanho.height());
        break;
    case TResultado::NaoPrincipal:
        t = u"não é a foto principal (foto %1)"_s.arg(a.Foto);
        break;
    case TResultado::ReferenciaDesconhecida:
        t = u"referência desconhecida"_s;
        break;
    case TResultado::PadronizacaoDesconhecida:
        t = u"padronização desconhecida para a referência"_s;
        break;
    case TResultado::NaoImagem:
        t = u"não é uma imagem: "_s + a.Motivo;
        break;
    case TResultado::Conflito:
        t = u"conflito: mais de um arquivo para a padronização"_s;
        break;
    case TResultado::Ignorada:
        t = u"ignorado: não é um arquivo de imagem"_s;
        break;
    case TResultado::Falhou:
        t = u"erro ao gravar: "_s + a.Motivo;
        break;
    case TResultado::NaoImportada:
        t = u"não importada (cancelado)"_s;
        break;
    }
    if (a.Substitui && (Colocavel(a.Resultado) || a.Resultado == TResultado::PrecisaCorte ||
                        a.Resultado == TResultado::Pendente))
        t += u" (substitui a foto atual)"_s;
    return t;
}

QString Linha(const TArquivo& a)
{
    const QString destino = Destino(a);
    return a.Nome + u" | "_s + (destino.isEmpty() ? u"-"_s : destino) + u" | "_s + Texto(a);
}

QString Resumo(const QList<TArquivo>& arquivos, bool simulacao)
{
    struct TContagem {
        TResultado r;
        const char16_t* texto;
    };
    static const TContagem itens[] = {
        {TResultado::Colocada, u"colocadas"},
        {TResultado::Ajustada, u"colocadas após ajuste"},
        {TResultado::PrecisaCorte, u"precisam de corte"},
        {TResultado::NaoPrincipal, u"não são a foto principal"},
        {TResultado::ReferenciaDesconhecida, u"com referência desconhecida"},
        {TResultado::PadronizacaoDesconhecida, u"com padronização desconhecida"},
        {TResultado::NaoImagem, u"não são imagens"},
        {TResultado::Conflito, u"em conflito"},
        {TResultado::Ignorada, u"ignorados"},
        {TResultado::Falhou, u"com erro ao gravar"},
        {TResultado::NaoImportada, u"não importadas"},
    };
    QStringList partes;
    for (const TContagem& c : itens) {
        const auto n = std::count_if(arquivos.begin(), arquivos.end(),
                                     [&](const TArquivo& a) { return a.Resultado == c.r; });
        if (n)
            partes << u"%1 %2"_s.arg(n).arg(QString::fromUtf16(c.texto));
    }
    QString r = u"%1 arquivo(s)"_s.arg(arquivos.size());
    if (!partes.isEmpty())
        r += u": "_s + partes.join(u", "_s);
    r += simulacao ? u". Simulação: nada foi gravado."_s : u"."_s;
    return r;
}

}  // namespace ImportarPasta
