// vty-analyse runs without windows: neither it nor any library of this
// project it loads may need Qt's widgets or GUI library, whose loading alone
// costs more than a whole analysis. Read from the dynamic sections of the
// built files, so a new link to a windows library cannot come back unseen.
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <cstring>
#include <optional>
#include <vector>
#include <elf.h>
#include <gtest/gtest.h>

namespace {

struct DynamicSection {
    QStringList needed;
    QStringList searchPath; // RUNPATH, else RPATH
};

template <typename T>
bool readAt(const QByteArray& file, quint64 offset, T& out)
{
    if (offset > quint64(file.size()) || quint64(file.size()) - offset < sizeof(T))
        return false;
    std::memcpy(&out, file.constData() + offset, sizeof(T));
    return true;
}

// The file offset of a virtual address, through the loadable segments.
std::optional<quint64> fileOffset(const std::vector<Elf64_Phdr>& segments, quint64 address)
{
    for (const Elf64_Phdr& s : segments)
        if (s.p_type == PT_LOAD && address >= s.p_vaddr && address < s.p_vaddr + s.p_filesz)
            return address - s.p_vaddr + s.p_offset;
    return std::nullopt;
}

QString stringAt(const QByteArray& file, quint64 offset)
{
    if (offset >= quint64(file.size()))
        return {};
    return QString::fromUtf8(file.constData() + offset);
}

// The libraries a 64-bit ELF file names as needed, and where it looks for them.
std::optional<DynamicSection> readDynamicSection(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray file = f.readAll();
    Elf64_Ehdr header;
    if (!readAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    for (int i = 0; i < header.e_phnum; ++i)
        if (!readAt(file, header.e_phoff + quint64(i) * header.e_phentsize, segments[i]))
            return std::nullopt;
    DynamicSection section;
    for (const Elf64_Phdr& s : segments) {
        if (s.p_type != PT_DYNAMIC)
            continue;
        std::vector<Elf64_Dyn> entries;
        for (quint64 at = s.p_offset; at + sizeof(Elf64_Dyn) <= s.p_offset + s.p_filesz; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            if (!readAt(file, at, entry) || entry.d_tag == DT_NULL)
                break;
            entries.push_back(entry);
        }
        std::optional<quint64> strings;
        for (const Elf64_Dyn& e : entries)
            if (e.d_tag == DT_STRTAB)
                strings = fileOffset(segments, e.d_un.d_ptr);
        if (!strings)
            return std::nullopt;
        QString runPath, rPath;
        for (const Elf64_Dyn& e : entries) {
            const QString text = stringAt(file, *strings + e.d_un.d_val);
            if (e.d_tag == DT_NEEDED)
                section.needed << text;
            else if (e.d_tag == DT_RUNPATH)
                runPath = text;
            else if (e.d_tag == DT_RPATH)
                rPath = text;
        }
        const QString origin = QFileInfo(path).absolutePath();
        for (QString dir : (runPath.isEmpty() ? rPath : runPath).split(QLatin1Char(':'), Qt::SkipEmptyParts))
            section.searchPath << dir.replace(QStringLiteral("$ORIGIN"), origin);
    }
    return section;
}

// Every library name needed by the file and, through its search path, by
// the project's own libraries it loads; system libraries are named, not
// followed (Qt's core library needs no GUI).
QSet<QString> neededClosure(const QString& executable, QStringList& unreadable)
{
    QSet<QString> names;
    QStringList toRead{executable};
    QSet<QString> read;
    QStringList searchPath;
    while (!toRead.isEmpty()) {
        const QString path = toRead.takeFirst();
        if (read.contains(path))
            continue;
        read.insert(path);
        const auto section = readDynamicSection(path);
        if (!section) {
            unreadable << path;
            continue;
        }
        if (path == executable)
            searchPath = section->searchPath;
        for (const QString& name : section->needed) {
            names.insert(name);
            for (const QString& dir : searchPath)
                if (QFileInfo::exists(dir + QLatin1Char('/') + name))
                    toRead << dir + QLatin1Char('/') + name;
        }
    }
    return names;
}

TEST(AnalyseLinkage, TheToolLoadsNoQtWidgetsOrGuiLibrary)
{
    QStringList unreadable;
    const QSet<QString> names = neededClosure(QStringLiteral(VTY_ANALYSE_EXE), unreadable);
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(QLatin1Char(' ')).toStdString();
    // The reading itself works: the tool needs Qt's core and the services
    // without windows.
    EXPECT_TRUE(names.contains(QStringLiteral("libQt6Core.so.6")));
    EXPECT_TRUE(names.contains(QStringLiteral("libvty_uicore.so")));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.startsWith(QLatin1String("libQt6Widgets")));
        EXPECT_FALSE(name.startsWith(QLatin1String("libQt6Gui")));
        EXPECT_NE(name, QStringLiteral("libvty_ui.so"));
    }
}

} // namespace
