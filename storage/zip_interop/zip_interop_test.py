#!/usr/bin/env python3
"""Checks the zip component against the build machine's zip tools.

Archives written by the file-system delegate must pass `unzip -t` and Python's zipfile
test and carry the header fields the component promises; archives written by
Info-ZIP `zip` and by Python must extract byte for byte; hostile item names
must write nothing outside the target folder.

Usage: zip_interop_test.py WINE_RUN WINEPREFIX ZIP_INTEROP_TOOL_EXE
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

WINE_RUN, PREFIX, TOOL = sys.argv[1:4]


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def tool(*args):
    converted = [windows_path(a) if os.path.isabs(a) else a for a in args]
    return subprocess.run([WINE_RUN, "--prefix", PREFIX, TOOL, *converted],
                          capture_output=True, text=True)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def tree(folder):
    """Relative paths of every file and folder below folder."""
    found = set()
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            found.add(os.path.relpath(os.path.join(root, name), folder))
    return found


class ZipInteropTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vx-zip-interop-")
        self.rng = random.Random(7)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def sample_files(self, folder):
        files = {
            "timeline.json": b'{"title": "A timeline", "events": []}\n' * 50,
            "images/a.png": bytes(self.rng.getrandbits(8) for _ in range(70000)),
            "docs/deep/notes.txt": b"".join(b"note %d\n" % (i % 13) for i in range(40000)),
            "inner.zip": bytes(self.rng.getrandbits(8) for _ in range(3000)),
        }
        for name, data in files.items():
            write(os.path.join(folder, name), data)
            # An old time, so a copy made now cannot match it by chance.
            os.utime(os.path.join(folder, name), (1500000000, 1560000000))
        return files

    def test_component_archives_pass_info_zip_and_python(self):
        files = self.sample_files(self.path("src"))
        write(self.path("src", "empty.txt"), b"")
        files["empty.txt"] = b""
        items = ["images", "docs", "timeline.json", "inner.zip", "empty.txt"]
        archive = self.path("out.zip")
        result = tool("zip", archive, *[self.path("src", item) for item in items])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

        unzip = subprocess.run(["unzip", "-t", archive], capture_output=True, text=True)
        self.assertEqual(unzip.returncode, 0, unzip.stdout + unzip.stderr)
        extracted = self.path("by-unzip")
        subprocess.run(["unzip", "-q", archive, "-d", extracted], check=True)

        with zipfile.ZipFile(archive) as z:
            self.assertIsNone(z.testzip())
            infos = z.infolist()
            self.assertEqual([i.filename for i in infos],
                             ["images/a.png", "docs/deep/notes.txt", "timeline.json",
                              "inner.zip", "empty.txt"])
            for info in infos:
                with self.subTest(info.filename):
                    self.assertEqual(z.read(info), files[info.filename])
                    self.assertEqual(read(os.path.join(extracted, info.filename)),
                                     files[info.filename])
                    stored = info.filename == "inner.zip"
                    self.assertEqual(info.compress_type,
                                     zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED)
                    self.assertEqual(info.flag_bits, 0 if stored else 2)
                    self.assertEqual((info.create_system, info.create_version), (11, 23))
                    self.assertEqual(info.extract_version, 20)
                    self.assertEqual(info.external_attr >> 16, 0o100600)
                    self.assertEqual(info.extra[:5], b"UT\x05\x00\x07")
                    mtime = int(os.stat(self.path("src", info.filename)).st_mtime)
                    self.assertEqual(int.from_bytes(info.extra[5:9], "little"), mtime)

    def test_info_zip_and_python_archives_extract_byte_for_byte(self):
        src = self.path("tree")
        files = self.sample_files(src)
        write(os.path.join(src, "empty.txt"), b"")
        os.makedirs(os.path.join(src, "emptydir"))
        deflated = self.path("deflated.zip")
        stored = self.path("stored.zip")
        subprocess.run(["zip", "-q", "-r", deflated, "."], cwd=src, check=True)
        subprocess.run(["zip", "-q", "-r", "-0", stored, "."], cwd=src, check=True)
        mixed = self.path("python.zip")
        with zipfile.ZipFile(mixed, "w") as z:
            for i, (name, data) in enumerate(sorted(files.items())):
                z.writestr(name, data, zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED)
            z.writestr("emptydir/", b"")
            z.writestr("empty.txt", b"")
        with_stub = self.path("stub.zip")
        write(with_stub, b"MZ stub in front of the archive" * 100 + read(deflated))

        # Items of size 0 create no file; every other file and folder arrives.
        expected = {"timeline.json", "images", "images/a.png", "docs", "docs/deep",
                    "docs/deep/notes.txt", "inner.zip", "emptydir"}
        for archive in (deflated, stored, mixed, with_stub):
            with self.subTest(os.path.basename(archive)):
                target = self.path("out-" + os.path.basename(archive))
                os.makedirs(target)
                result = tool("unzip", archive, target)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertEqual(tree(target), expected)
                for name, data in files.items():
                    self.assertEqual(read(os.path.join(target, name)), data, name)
                if archive == deflated:
                    # Info-ZIP's "UT" field carries the modification time.
                    for name in files:
                        self.assertEqual(int(os.stat(os.path.join(target, name)).st_mtime),
                                         int(os.stat(os.path.join(src, name)).st_mtime), name)

    def test_hostile_names_write_nothing_outside_the_target(self):
        archive = self.path("hostile.zip")
        hostile = ["../evil1.txt", "..\\evil2.txt", "/tmp/evil3.txt", "sub/../../evil4.txt",
                   "C:evil5.txt", "Z:\\tmp\\evil6.txt", "CON", "nul.txt", "ok/../../evil7.txt"]
        with zipfile.ZipFile(archive, "w") as z:
            for name in hostile:
                info = zipfile.ZipInfo(name)
                z.writestr(info, b"payload")
            z.writestr("ok.txt", b"fine")
        outer = self.path("outer")
        target = os.path.join(outer, "target")
        os.makedirs(target)
        result = tool("unzip", archive, target)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(tree(outer), {"target", "target/ok.txt"})
        self.assertEqual(set(os.listdir(self.dir)), {"hostile.zip", "outer"})
        self.assertFalse(os.path.exists("/tmp/evil3.txt"))
        self.assertFalse(os.path.exists("/tmp/evil6.txt"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
