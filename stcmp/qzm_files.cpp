#include "stcmp/qzm_files.h"

#include "stcmp/qzm_messages.h"
#include "stcmp/qzm_utils.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextDecoder>

#include <cstdio>

#include <unistd.h>

namespace qzm {

OutputFiles::OutputFiles(const Flags& flags, ConsoleWriter console)
    : flags_(flags), console_(std::move(console))
{
}

namespace {

bool OpenHandle(std::unique_ptr<FileHandle>& handle, const QString& path,
                FileHandle::Open open = FileHandle::Open::Rewrite)
{
    handle = std::make_unique<FileHandle>(path, open);
    if (!handle->isOpened()) {
        // The console's message says which file failed; this says why.
        std::fprintf(stderr, "%s\n", qPrintable(handle->openError()));
        handle.reset();
        return false;
    }
    return true;
}

QString PlacesPath(const QString& codePath)
{
    return codePath + QLatin1String(zm_st_places::kPlacesSuffix);
}

} // namespace

bool OutputFiles::OpenCode(const QString& path)
{
    codePath_ = path;
    // A device (or anything else that is no regular file) is written in place.
    const QFileInfo place(path);
    if (place.exists() && !place.isFile())
        return OpenHandle(code_, path, FileHandle::Open::WriteInPlace);
    // The code is written beside its place under a name of its own and moved there only once
    // the build has succeeded: a build that fails, or dies half-way, leaves no code file, neither
    // a cut one nor one of an earlier build.
    // The name carries the process's number, so that two builds into one folder never share
    // it; the file is made as the code file itself would be (the user's file mask applies).
    RemoveRegularFile(path);
    // The places of an earlier build must never be read as this code's.
    RemoveRegularFile(PlacesPath(path));
    codeTempPath_ = path + '.' + QString::number(::getpid()) + QStringLiteral(".tmp");
    if (!OpenHandle(code_, codeTempPath_, FileHandle::Open::CreateNew)) {
        codeTempPath_.clear();
        return false;
    }
    return true;
}

bool OutputFiles::CommitCode()
{
    if (codeTempPath_.isEmpty())
        return true;
    // The places go first, under their own name: code whose places were not written whole still
    // runs, but places beside code they do not belong to would tell wrong lines.
    if (!placesText_.empty()) {
        const QString placesPath = PlacesPath(codePath_);
        const QString placesTemp = codeTempPath_ + QStringLiteral(".lines");
        bool written = false;
        {
            FileHandle places(placesTemp, FileHandle::Open::CreateNew);
            written = places.isOpened() && places.appendText(QString::fromStdString(placesText_));
            written = places.close() && written;
        }
        if (!written || ::rename(QFile::encodeName(placesTemp).constData(),
                                 QFile::encodeName(placesPath).constData()) != 0)
            RemoveRegularFile(placesTemp);
        placesText_.clear();
    }
    const bool moved = ::rename(QFile::encodeName(codeTempPath_).constData(),
                                QFile::encodeName(codePath_).constData()) == 0;
    if (!moved)
        RemoveRegularFile(codeTempPath_);
    codeTempPath_.clear();
    return moved;
}

bool OutputFiles::OpenList(const QString& path)
{
    return OpenHandle(list_, path);
}

bool OutputFiles::OpenRes(const QString& path)
{
    return OpenHandle(res_, path);
}

bool OutputFiles::OpenErr(const QString& path)
{
    return OpenHandle(err_, path);
}

void OutputFiles::Screen(const QString& text, bool force)
{
    if ((flags_.showOnScreen || force) && console_)
        console_(text.toUtf8());
}

void OutputFiles::Append(std::unique_ptr<FileHandle>& handle, bool enabled, const QString& text)
{
    if (enabled && handle && !handle->appendText(text))
        failed_ = true;
}

bool OutputFiles::Write(const QString& text, TWhatStr kind, bool consoleOnly, int line, int column)
{
    const QString screenForm = text + '\n';
    const QString listingForm = ';' + text + '\n';
    switch (kind) {
    case TWS_CODE: {
        const QString listed = flags_.showLinesNumber
                                   ? IntToStr(codeLineCount_ + 1, 4) + '\t' + text + '\n'
                                   : screenForm;
        ++codeLineCount_;
        if (consoleOnly) {
            Screen(listed, true);
            break;
        }
        Screen(listed, false);
        AppendCode(text, line, column);
        Append(list_, flags_.saveListFile, listed);
        break;
    }
    case TWS_INFO:
    case TWS_FATAL:
    case TWS_MESSAGE:
        if (consoleOnly) {
            Screen(listingForm, true);
            break;
        }
        Screen(screenForm, true);
        Append(list_, flags_.saveListFile && flags_.showMessages, listingForm);
        Append(res_, flags_.saveResFile, screenForm);
        if (kind == TWS_MESSAGE) {
            Append(err_, flags_.saveErrFile,
                   "e:" + QString::number(line + 1) + ',' + QString::number(column + 1));
        }
        break;
    case TWS_SOURCE:
        if (consoleOnly) {
            Screen(screenForm, true);
            break;
        }
        Screen(screenForm, false);
        Append(list_, flags_.saveListFile && flags_.showInputFileLines, screenForm);
        break;
    default:
        Screen(screenForm, true);
        break;
    }
    return !failed_;
}

void OutputFiles::AppendCode(const QString& text, int line, int column)
{
    if (!code_)
        return;
    const unsigned placeLine = line < 0 ? 0u : unsigned(line + 1);
    const unsigned placeColumn = line < 0 ? 0u : unsigned(column + 1);
    if (places_.empty() || places_.back().line != placeLine || places_.back().column != placeColumn)
        places_.push_back({codeWords_, placeLine, placeColumn});
    codeWords_ += std::size_t(text.split(' ', Qt::SkipEmptyParts).size());
    codeText_ += text;
    codeText_ += ' ';
}

bool OutputFiles::CloseAll()
{
    if (code_ && codeComplete_) {
        if (!code_->appendText(codeText_))
            failed_ = true;
        placesText_ = zm_st_places::TableText(places_);
    }
    codeText_.clear();
    codeComplete_ = false;
    for (std::unique_ptr<FileHandle>* handle : {&code_, &list_, &res_, &err_}) {
        if (*handle && !(*handle)->close())
            failed_ = true;
        handle->reset();
    }
    return !failed_;
}

void OutputFiles::DeleteCode()
{
    if (!codeTempPath_.isEmpty())
        RemoveRegularFile(codeTempPath_);
    codeTempPath_.clear();
    placesText_.clear();
    if (!codePath_.isEmpty()) {
        RemoveRegularFile(codePath_);
        RemoveRegularFile(PlacesPath(codePath_));
    }
}

bool SourceLines::Load(const QString& path)
{
    texts.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kBlock = 64 * 1024;
    // A character split between two blocks is kept by the decoder for the next.
    const std::unique_ptr<QTextDecoder> decoder(QTextCodec::codecForName("UTF-8")->makeDecoder());
    QString buffer;
    auto closeLine = [&] {
        texts.push_back(Outline(buffer.trimmed(), int(texts.size())));
        buffer.clear();
    };
    for (;;) {
        const QByteArray block = file.read(kBlock);
        if (block.isEmpty())
            break;
        for (QChar c : decoder->toUnicode(block.constData(), int(block.size()))) {
            if (c.unicode() == 13)
                continue;
            if (c.unicode() == 10) {
                closeLine();
            } else {
                buffer.append(c);
            }
        }
    }
    closeLine();
    return true;
}

QString SourceLines::Outline(const QString& text, int index)
{
    if (text.isEmpty())
        return {};
    return QString::fromLatin1(";") + MSG_LINE + ' ' + QString::number(index + 1) + ": \"" + text +
           '"';
}

} // namespace qzm
