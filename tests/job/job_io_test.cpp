/*
 * Checks what happens to a file before its content is read as a job: its first bytes decide the
 * document form, the object name of engine XML gives the part number, and a container has its
 * payload decoded. The tests write their files to a scratch directory and read them back by path,
 * so damaged and missing files take the same calls as good ones. Output variables are carried from
 * one call to the next, which shows what a failing call leaves in them.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/container.h"
#include "job/job_io.h"
#include "support/container_encoder.h"
#include "support/scratch_dir.h"

namespace {

using namespace KESL::Q6D;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

TEST(JobDocumentForm, ChosenByTheFirstBytes)
{
    // After the five characters of "<?xml" this padding puts "<q6d>" at offset 125, past the 100
    // bytes that count, so the plan root is not seen.
    const std::string pad(120, ' ');
    struct Case {
        std::string bytes;
        DocumentForm form;
    } cases[] = {
        {"q6d-rest", DocumentForm::Container},
        {"#q6d-item format version: 1.4\n", DocumentForm::Text},
        {"<?xml version=\"1.0\"?><q6d version=\"2.0\"/>", DocumentForm::PlanXml},
        {"<?xml version=\"1.0\"?><kesl object=\"data\"><q6d/></kesl>", DocumentForm::EngineXml},
        {"<?xml version=\"1.0\"?><other/>", DocumentForm::EngineXml},
        // Only the first 100 bytes count, and a zero byte ends the text.
        {"<?xml" + pad + "<q6d>", DocumentForm::EngineXml},
        {std::string("<?xml\0<q6d>", 11), DocumentForm::EngineXml},
        {"<?XM<q6d", DocumentForm::Unknown},
        {"PK\x03\x04", DocumentForm::Unknown},
        // A text may begin with the UTF-8 mark; nothing else may, nor may
        // the mark stand later.
        {"\xEF\xBB\xBF#q6d-item format version: 1.4\n", DocumentForm::Text},
        {"\xEF\xBB\xBF#q6d", DocumentForm::Text},
        {"\xEF\xBB\xBF\xEF\xBB\xBF#q6d-item", DocumentForm::Unknown},
        {" \xEF\xBB\xBF#q6d-item", DocumentForm::Unknown},
        {"\xEF\xBB\xBFq6d-rest", DocumentForm::Unknown},
    };
    ScratchDir dir("sniff");
    for (const Case& c : cases) {
        WriteBytes(dir.File("f"), c.bytes);
        DocumentForm form = DocumentForm::Unknown;
        EXPECT_EQ(SniffDocument(dir.File("f"), form), kStreamOk) << c.bytes;
        EXPECT_EQ(form, c.form) << c.bytes;
    }
    // Starts from a valid form, so the Unknown expected below shows that a failing call resets its
    // output.
    DocumentForm form = DocumentForm::Text;
    WriteBytes(dir.File("short"), "q6d");
    EXPECT_EQ(SniffDocument(dir.File("short"), form), kStreamBadFormat);
    EXPECT_EQ(form, DocumentForm::Unknown);
    EXPECT_EQ(SniffDocument(dir.File("missing"), form), kStreamCannotOpen);
}

TEST(JobDocumentForm, ObjectNamesAreExact)
{
    const char* names[] = {"data", "alg", "vehicle", "item", "result", "solution", "report"};
    // Runs parallel to the names above; 3 is left out because no object name stands for it.
    const KESL::Char kinds[] = {0, 1, 2, 4, 5, 6, 7};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(KindOfObjectName(names[i]), kinds[i]) << names[i];
    for (const char* other : {"", "Data", "items", "pallet"}) EXPECT_EQ(KindOfObjectName(other), kUnknownObjectName) << other;
}

TEST(JobContainerFile, PayloadSizeIsCheckedBeforeReading)
{
    const std::string key(CipherContainerDecoder::kKeySize, 'k');
    const std::string xml = "<?xml version=\"1.0\"?><kesl object=\"data\" version=\"1.4\"/>";
    const std::string payload = testsupport::ContainerPayload(key, "\x01\x02\x03\x04\x05\x06\x07\x08", xml);
    const std::string good = testsupport::ContainerFile(3, static_cast<std::uint32_t>(xml.size()), payload);
    const Ptr<CipherContainerDecoder> decoder(new CipherContainerDecoder(3, key));
    const Ptr<ContainerDecoder> none(new ContainerDecoder);

    ScratchDir dir("container");
    std::string out;
    WriteBytes(dir.File("good"), good);
    EXPECT_EQ(ReadContainerFile(dir.File("good"), *decoder, out), kStreamOk);
    EXPECT_EQ(out, xml);
    EXPECT_EQ(ReadContainerFile(dir.File("good"), *none, out), kStreamBadFormat);
    // The good read before left the XML in this string, so a refused read has to clear it.
    EXPECT_TRUE(out.empty());

    // Announcing far more than is there is refused without allocating it.
    std::string huge = good;
    // The four bytes at offset 12 are the announced payload size, lowest byte first.
    huge.replace(12, 4, testsupport::Le32(0xFFFFFFF0u));
    WriteBytes(dir.File("huge"), huge);
    EXPECT_EQ(ReadContainerFile(dir.File("huge"), *decoder, out), kStreamBadFormat);
    std::string cut = good.substr(0, good.size() - 1);
    WriteBytes(dir.File("cut"), cut);
    EXPECT_EQ(ReadContainerFile(dir.File("cut"), *decoder, out), kStreamBadFormat);
    // Fifteen bytes end inside the size field, which takes offsets 12 to 15.
    WriteBytes(dir.File("header"), good.substr(0, 15));
    EXPECT_EQ(ReadContainerFile(dir.File("header"), *decoder, out), kStreamBadFormat);
    // A missing file answers kStreamBadName here, but kStreamCannotOpen from SniffDocument.
    EXPECT_EQ(ReadContainerFile(dir.File("missing"), *decoder, out), kStreamBadName);
}

}  // namespace
