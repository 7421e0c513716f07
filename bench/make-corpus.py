#!/usr/bin/env python3
"""Generates game-like folders for the benchmarks.

mixed: small scripts, medium binary tables, large stored media (.dds/.ogg/.wav)
       and some empty files, about SIZE_MB megabytes in all.
compressible: the same kinds of files, with three quarters of the bytes in
       scripts and tables and one quarter in media.
many:  COUNT files of 50-2000 bytes in about COUNT/100 folders.
halfempty: the same, every other file empty.
edit:  changes PERCENT % of the files of an existing folder, as a modder
       edits them; each is replaced, never rewritten in place, so a hard-linked
       copy of a folder can be edited without touching the original.
"""
import os
import random
import sys

WORDS = ("guard patrol ravnor dawn keep tower gate bridge river stone iron ember "
         "quest reward spawn region vertex normal texture sound music light").split()


def text(rng, size):
    out = []
    length = 0
    while length < size:
        line = "-- " + " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 12))) + "\n"
        out.append(line)
        length += len(line)
    return "".join(out)[:size].encode()


def table(rng, size):
    # Structured binary records: compress moderately, like game data tables.
    record = bytes(rng.randrange(256) for _ in range(64))
    out = bytearray()
    index = 0
    while len(out) < size:
        out += index.to_bytes(4, "little") + record[: rng.randint(16, 64)]
        index += 1
    return bytes(out[:size])


def media(rng, size):
    return rng.randbytes(size)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def mixed(root, size_mb, media_share=None):
    """With media_share, media files are written while they hold less than
    that share of the bytes, and the other kinds otherwise."""
    rng = random.Random(3)
    budget = size_mb * 1024 * 1024
    written = 0
    media_written = 0
    n = 0
    while written < budget:
        folder = os.path.join(root, rng.choice(["scripts", "data", "textures", "sounds", "maps"]),
                              "area%02d" % rng.randrange(40))
        kind = rng.random()
        if media_share is not None and media_written < media_share * written:
            kind = 0.9
        elif media_share is not None and kind >= 0.85:
            kind = 0.99 if kind >= 0.98 else (kind - 0.85) / 0.13 * 0.85
        if kind < 0.55:
            name, data = "script%05d.lua" % n, text(rng, rng.randint(200, 12000))
        elif kind < 0.85:
            name, data = "table%05d.bin" % n, table(rng, rng.randint(2000, 40000))
        elif kind < 0.98:
            ext = rng.choice([".dds", ".ogg", ".wav"])
            name, data = "media%05d%s" % (n, ext), media(rng, rng.randint(20000, 200000))
            media_written += len(data)
        else:
            name, data = "empty%05d.txt" % n, b""
        write(os.path.join(folder, name), data)
        written += len(data)
        n += 1
    return n


def compressible(root, size_mb):
    return mixed(root, size_mb, media_share=0.25)


def many(root, count):
    rng = random.Random(5)
    for n in range(count):
        folder = os.path.join(root, "zone%02d" % (n % 20), "cell%03d" % (n // 100 % 100))
        write(os.path.join(folder, "obj%06d.dat" % n), text(rng, rng.randint(50, 2000)))
    return count


def halfempty(root, count):
    rng = random.Random(11)
    for n in range(count):
        folder = os.path.join(root, "zone%02d" % (n % 20), "cell%03d" % (n // 100 % 100))
        write(os.path.join(folder, "obj%06d.dat" % n), b"" if n % 2 else text(rng, rng.randint(50, 2000)))
    return count


def edit(root, percent):
    rng = random.Random(7)
    paths = sorted(os.path.join(folder, name) for folder, _, names in os.walk(root) for name in names)
    chosen = [path for path in paths if rng.random() * 100 < percent]
    for path in chosen:
        with open(path, "rb") as source:
            data = bytearray(source.read())
        data += b"-- edited\n"
        data[rng.randrange(len(data))] ^= 0x20
        os.unlink(path)
        write(path, bytes(data))
    return len(chosen)


if __name__ == "__main__":
    kind, root, amount = sys.argv[1], sys.argv[2], int(sys.argv[3])
    files = {"mixed": mixed, "compressible": compressible, "many": many, "halfempty": halfempty,
             "edit": edit}[kind](root, amount)
    print(f"{kind}: {files} files in {root}")
