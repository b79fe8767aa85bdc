// The committed pictures, icon and cursors are exactly what the generator writes today.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "assets/manifest.h"

class AssetGenerator : public QObject {
  Q_OBJECT

 private slots:
  // Runs the generator into an empty temporary directory and compares both ways: each expected
  // file must match its committed copy, and the final listing must hold no file beyond those.
  void writesTheCommittedFilesByteForByte() {
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(ASSETGEN_PICTURES), {out.path()});
    // The whole run gets two minutes; a tool that cannot start or overruns fails here, before its
    // exit status is read.
    QVERIFY(tool.waitForFinished(120000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);

    QStringList expected;
    for (const assets::Asset& a : assets::kAssets) {
      // These two formats are left out of the expected names too, so the generator must not write
      // them.
      if (a.format == assets::Format::Swf || a.format == assets::Format::StoredState) continue;
      const QString name = QString::fromLatin1(a.file.data(), qsizetype(a.file.size()));
      expected << name;
      QFile made(QDir(out.path()).filePath(name));
      QFile committed(QStringLiteral(BRENNOW_SOURCE_DIR "/assets/") + name);
      QVERIFY2(made.open(QIODevice::ReadOnly), qPrintable(name + " was not written"));
      QVERIFY2(committed.open(QIODevice::ReadOnly), qPrintable(name + " is not committed"));
      QVERIFY2(made.readAll() == committed.readAll(),
               qPrintable(name + " differs from the generator's"));
    }
    QStringList written = QDir(out.path()).entryList(QDir::Files);
    // Sorting both lists keeps the manifest's order from mattering.
    written.sort();
    expected.sort();
    QCOMPARE(written, expected);
  }
};

QTEST_GUILESS_MAIN(AssetGenerator)
#include "asset_generator_test.moc"
