/*
 * Decides whether two versions of a file differ, by size, attributes and times where these settle
 * it and by reading the bytes where they do not. Each version becomes a ComparedFile, and whether
 * its Entry is null later picks how its content is read. Pairs that Judge leaves open go to
 * CompareContents, whose pool tasks share one set of readers and one failure flag. Descriptions
 * point into the chain and pairs point to descriptions, so both must outlive the comparison.
 */
#include "builder/FileComparison.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <optional>

#include "volume/ContentReaders.h"
#include "platform/FileHandle.h"
#include "platform/IoError.h"
#include "platform/WorkerPool.h"
#include "volume/EntryWalk.h"
#include "volume/TargetPath.h"

namespace zendrel {

namespace {

constexpr std::size_t kPieceSize = 1 << 20;

// A damaged block of a chain's file, as the failure of reading its volume.
template <typename Read>
auto NamingDamage(const ComparedFile& file, Read&& read) {
    // Only DataError is translated; other exceptions pass through. The deduced return type fits
    // reads that return a count and reads that return nothing.
    try {
        return read();
    } catch (const DataError& damaged) {
        throw IoError(file.Chain->PathOf(file.Volume), "cannot read \"" + file.Entry->Name + "\"", damaged.what());
    }
}

// Reads Before front to back and After at the same offsets, side by side.
bool SameContent(const ComparedFile& before, const ComparedFile& after, ContentReaders& readers) {
    // After is wrapped as a read at a given offset because Before sets the pace: each piece it
    // yields is matched by a read of the same range.
    std::function<std::size_t(std::uint64_t, unsigned char*, std::size_t)> readAfter;
    FileHandle afterFile;
    std::optional<ContentReaders::Lease> afterData;
    std::optional<ContentCursor> cursor;
    if (after.Entry == nullptr) {
        afterFile = OpenListedFile(after.DiskPath);
        readAfter = [&](std::uint64_t offset, unsigned char* buffer, std::size_t length) {
            return ReadAt(afterFile.Get(), buffer, length, offset, after.DiskPath);
        };
    } else {
        afterData.emplace(readers.Take(*after.Chain, after.Volume));
        cursor.emplace((*afterData)->Cursor(*after.Entry));
        readAfter = [&](std::uint64_t offset, unsigned char* buffer, std::size_t length) {
            return NamingDamage(after, [&] { return cursor->Read(offset, buffer, length); });
        };
    }

    std::vector<unsigned char> buffer;
    std::uint64_t offset = 0;
    bool same = true;
    const auto compare = [&](const unsigned char* piece, std::size_t length) {
        // Returning nothing, this cannot halt a volume's reader, so pieces after the first
        // difference are merely skipped.
        if (!same) return;
        buffer.resize(length);
        // A short read counts as a difference, and is tested first so that memcmp only sees a
        // buffer this read has filled.
        same = readAfter(offset, buffer.data(), length) == length && std::memcmp(buffer.data(), piece, length) == 0;
        offset += length;
    };
    if (before.Entry != nullptr) {
        const ContentReaders::Lease data = readers.Take(*before.Chain, before.Volume);
        NamingDamage(before, [&] { data->ReadContent(*before.Entry, compare); });
        return same;
    }
    const FileHandle file = OpenListedFile(before.DiskPath);
    std::vector<unsigned char> piece(static_cast<std::size_t>(std::min<std::uint64_t>(before.Size, kPieceSize)));
    // The call to compare advances offset. Of 1,500,000 bytes the first read can yield 1,048,576
    // and the next the remaining 451,424.
    while (same && offset < before.Size) {
        const std::size_t got = ReadAt(file.Get(), piece.data(), piece.size(), offset, before.DiskPath);
        if (got == 0) return false;  // shorter now than when it was scanned
        compare(piece.data(), got);
    }
    return same;
}

}  // namespace

ComparedFile FileOnDisk(const TR3PakDirEntry& file) {
    ComparedFile compared;
    compared.Size = file.Size;
    compared.LastWriteTime = file.LastWriteTime;
    compared.Attributes = file.Attributes;
    compared.DiskPath = file.FileName;
    return compared;
}

// The fate is judged on the decoded name, where parts are measured as file
// names; the key stays in the code page, where the deletions of a patch are
// named.
std::optional<std::string> ComparedPath(const std::string& name, const CodePage& codes, OperationSink& sink) {
    const NameFate fate = DecodedTargetName(name, codes).Fate;
    if (fate == NameFate::Lands) return NormalTargetName(name).Path;
    sink.Message(TR3PakMessageKind::mkWarning, LeftOutWarning(fate, codes.ToUtf8Lossy(name), codes));
    return std::nullopt;
}

std::unordered_map<std::string, ComparedFile> ChainFiles(const VolumeChain& chain, const CodePage& codes,
                                                         OperationSink& sink) {
    std::unordered_map<std::string, ComparedFile> files;
    WalkPreOrder(chain.Root(), [&](const TR3PakEntry& entry) {
        if (entry.IsDirectory() || entry.IsDeleted()) return;
        const std::optional<std::string> path = ComparedPath(entry.Name, codes, sink);
        if (!path) return;
        // Entries that land on one path share this record, and the one walked last overwrites the
        // others.
        ComparedFile& file = files[*path];
        file.Size = entry.Size;
        file.LastWriteTime = entry.LastWriteTime;
        file.Attributes = entry.Attributes;
        file.Entry = &entry;
        file.Chain = &chain;
        file.Volume = chain.VolumeOf(entry);
    });
    return files;
}

// The order of the tests carries the rule: emptiness is settled before the read-only bit, and the
// bit before the times. So a file of 10 bytes that only became read-only is Changed although its
// time still matches.
Verdict Judge(const ComparedFile& before, const ComparedFile& after, bool checksum) {
    if (before.Size != after.Size) return Verdict::Changed;
    if (before.Size == 0) return Verdict::Unchanged;
    if ((before.Attributes & AttrReadOnly) != (after.Attributes & AttrReadOnly)) return Verdict::Changed;
    if (!checksum && before.LastWriteTime == after.LastWriteTime) return Verdict::Unchanged;
    return Verdict::Compare;
}

std::vector<char> CompareContents(const std::vector<ComparedPair>& pairs, unsigned threads, OperationSink& sink) {
    // With a char for each pair, unlike the packed bits of vector<bool>, workers can set
    // neighbouring results without a lock.
    std::vector<char> differs(pairs.size());
    ContentReaders readers;
    std::atomic<bool> failed{false};
    std::vector<std::future<void>> done;
    // Results are awaited, and a stop polled for, while the pool stands:
    // leaving its scope waits for every comparison queued.
    WorkerPool pool(threads);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // The index is copied because the loop moves on while tasks wait; what is captured by
        // reference is declared before the pool and so outlives it.
        done.push_back(pool.Submit([&, i] {
            if (failed) return;
            try {
                differs[i] = SameContent(*pairs[i].Before, *pairs[i].After, readers) ? 0 : 1;
            } catch (...) {
                failed = true;
                throw;
            }
        }));
    }
    try {
        for (std::future<void>& each : done) {
            do {
                // Asked before each wait of at most 50 ms, so a stop is noticed even during a long
                // comparison.
                if (sink.StopRequested()) throw OperationStopped(0);
            } while (each.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
            each.get();
        }
    } catch (...) {
        // The comparisons still queued end at once.
        failed = true;
        throw;
    }
    return differs;
}

}  // namespace zendrel
