// Members, SMS codes, profiles, avatars, delivery addresses and the document-photo upload.

#include <sys/stat.h>

#include <cmath>
#include <fstream>

#include "base/crypto/crypto.h"
#include "context.h"
#include "images.h"
#include "passwords.h"
#include "router.h"
#include "store.h"

namespace sandbox {

namespace {

// Avatar limit in decoded bytes. The route's 8 MB request cap covers the Base64 text, so
// uploadAvatar checks the text length first and then the decoded size against this value.
constexpr size_t kMaxAvatarBytes = 2 * 1024 * 1024;
// Applies to the raw bytes of the multipart file, since a document arrives undecoded: 5 × 1024 ×
// 1024 = 5242880 bytes.
constexpr size_t kMaxDocumentBytes = 5 * 1024 * 1024;
// consumeCode removes the stored code on the wrong guess that would bring its count to this value.
// A row already holding 4 attempts is deleted on the next miss rather than raised to 5.
constexpr int kMaxCodeAttempts = 5;
// addAddress compares against this inside its transaction, so a member holding 20 addresses cannot
// add a 21st.
constexpr int kMaxAddresses = 20;

using nlohmann::json;

// Builds the reply shape from a row holding every column in kMemberColumns. The id goes out as
// decimal text rather than a JSON number, and the other columns pass through as stored.
json memberJson(const json& row) {
  return {{"id", std::to_string(row["id"].get<int64_t>())},
          {"name", row["name"]},
          {"mobile", row["mobile"]},
          {"integral", row["integral"]},
          {"ranks", row["ranks"]},
          {"head_img", row["head_img"]},
          {"gender", row["gender"]},
          {"birthday", row["birthday"]}};
}

// Same reply shape for addresses. The is_default column is reported under the key "default", and
// the id is again sent as text.
json addressJson(const json& row) {
  return {{"id", std::to_string(row["id"].get<int64_t>())},
          {"name", row["name"]},
          {"address", row["address"]},
          {"mobile", row["mobile"]},
          {"default", row["is_default"]}};
}

// Shared by memberByMobile so that every key memberJson reads is selected.
constexpr const char* kMemberColumns = "id, mobile, name, gender, birthday, integral, ranks, head_img";

// Refuses a missing or empty field with one message and a malformed number with another, so
// callers only go on with a number that passed isMobileNumber.
std::string validMobile(const Request& req) {
  std::string mobile = req.nonEmpty("mobile", "请输入手机号");
  if (!isMobileNumber(mobile)) refuse("请输入有效手机号码");
  return mobile;
}

// Matches the number exactly. An empty optional means no member is registered with it, which
// registration and password change both test.
std::optional<json> memberByMobile(Context& ctx, const std::string& mobile) {
  return ctx.db.row(std::string("SELECT ") + kMemberColumns + " FROM members WHERE mobile = ?", {mobile});
}

// Uses up the SMS code sent to this number: it must match, be in time and not have been used. Runs
// inside the caller's transaction, so two requests cannot both use one code. Returns the refusal's
// text, or "" when the code was good; the caller refuses after its transaction has committed, so that
// a wrong guess is counted and an expired code removed.
std::string consumeCode(Context& ctx, const std::string& mobile, const std::string& code) {
  // An empty code is refused before the row is read, so it neither counts as a guess nor removes
  // the stored code.
  if (code.empty()) return "请输入验证码";
  auto row = ctx.db.row("SELECT code, expires_at, attempts FROM sms_codes WHERE mobile = ?", {mobile});
  if (!row) return "验证码无效，请先获取验证码";
  // expires_at is absolute: smsCode stores now plus smsTtlSeconds. An expired row is deleted, so
  // the member must ask for a new code.
  if ((*row)["expires_at"].get<double>() < ctx.clock.now()) {
    ctx.db.run("DELETE FROM sms_codes WHERE mobile = ?", {mobile});
    return "验证码已过期，请重新获取";
  }
  if ((*row)["code"].get<std::string>() != code) {
    // With attempts at 4, 4 + 1 >= 5 and the code is discarded. With attempts at 3, the count only
    // goes up to 4 and the member may try again.
    if ((*row)["attempts"].get<int64_t>() + 1 >= kMaxCodeAttempts) {
      ctx.db.run("DELETE FROM sms_codes WHERE mobile = ?", {mobile});
      return "验证码错误次数过多，请重新获取";
    }
    ctx.db.run("UPDATE sms_codes SET attempts = attempts + 1 WHERE mobile = ?", {mobile});
    return "验证码错误";
  }
  // A matching code is deleted at once, so it serves exactly one registration or password change.
  ctx.db.run("DELETE FROM sms_codes WHERE mobile = ?", {mobile});
  return {};
}

// Requires a non-empty password, then refuses with whatever text passwordProblem returns. An empty
// text from passwordProblem means the password is accepted.
std::string checkedPassword(const Request& req) {
  std::string password = req.nonEmpty("password", "请输入密码");
  if (auto problem = passwordProblem(password); !problem.empty()) refuse(problem);
  return password;
}

// Any kind other than PNG is given ".jpg".
const char* extensionOf(PictureKind kind) { return kind == PictureKind::kPng ? ".png" : ".jpg"; }

// Writes a received file under a name the server makes up, readable by the owner only for documents.
void writeFile(const std::filesystem::path& file, const std::string& bytes, mode_t mode) {
  // Creates missing folders, so the first upload works on a fresh data folder.
  std::filesystem::create_directories(file.parent_path());
  // The bytes go to "<name>.part" first and are renamed into place, so the final name never shows
  // a partly written file.
  std::filesystem::path temp = file;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked after the write, so a full disk or a failed open throws instead
    // of renaming a short file.
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  ::chmod(temp.c_str(), mode);
  // The mode is set before this rename, so the file appears under its final name already carrying
  // it.
  std::filesystem::rename(temp, file);
}

// ---- members ----

json login(Context& ctx, Request& req) {
  std::string mobile = req.nonEmpty("mobile", "请输入手机号");
  std::string password = req.nonEmpty("password", "请输入密码");
  // The throttle is required. Without one the route throws logic_error instead of taking password
  // guesses with no lockout.
  if (!ctx.logins) throw std::logic_error("login without a throttle");
  // The lock is checked before any lookup, so a locked number is refused even when the password is
  // right.
  if (ctx.logins->locked(mobile, ctx.clock.now())) refuse("密码错误次数过多，请15分钟后再试");
  auto row = ctx.db.row("SELECT id, pw_salt, pw_hash, pw_iterations FROM members WHERE mobile = ?", {mobile});
  // For an unknown number, stored stays empty and checkLogin still gets called. Unknown numbers
  // and wrong passwords both end in the same failure count and the same message.
  std::optional<PasswordHash> stored;
  if (row)
    stored = PasswordHash{(*row)["pw_salt"].get<std::string>(), (*row)["pw_hash"].get<std::string>(),
                          static_cast<int>((*row)["pw_iterations"].get<int64_t>())};
  if (!checkLogin(password, stored)) {
    // Failures are recorded per mobile text, whether or not a member has that number.
    ctx.logins->failed(mobile, ctx.clock.now());
    refuse("手机号或密码错误");
  }
  ctx.logins->succeeded(mobile);
  // Reads the member again through kMemberColumns, because the row above holds only the password
  // columns.
  return ok("登录成功", {{"member", memberJson(*memberByMobile(ctx, mobile))}});
}

// "5分钟" or "90秒": how long a code stays valid, as the message says it.
std::string validityText(double seconds) {
  // Rounds up to whole seconds before choosing the unit. 300 gives "5分钟", 90 gives "90秒", and 59.2
  // rounds to 60, giving "1分钟".
  const auto whole = static_cast<long long>(std::ceil(seconds));
  if (whole >= 60 && whole % 60 == 0) return std::to_string(whole / 60) + "分钟";
  return std::to_string(whole) + "秒";
}

json smsCode(Context& ctx, Request& req) {
  std::string mobile = validMobile(req);
  std::string code;
  // Each of six random bytes becomes one digit through byte % 10. The code always has six digits,
  // leading zeros included.
  for (unsigned char b : base::crypto::randomBytes(6)) code += static_cast<char>('0' + b % 10);
  // One row per mobile: asking again replaces the earlier code, sets a new expiry and resets
  // attempts to 0.
  ctx.db.run("INSERT OR REPLACE INTO sms_codes(mobile, code, expires_at, attempts) VALUES(?, ?, ?, 0)",
             {mobile, code, ctx.clock.now() + ctx.smsTtlSeconds});
  // The sandbox plays the SMS gateway as a developer's mail catcher: the message is printed on its
  // console as it is sent and kept in the request log; the code also goes back in the reply.
  std::string text =
      "【青禾生活】您的验证码是" + code + "，" + validityText(ctx.smsTtlSeconds) + "内有效，请勿告诉他人。";
  // Puts the number, code, message and lifetime into the request log entry.
  req.logNote = {{"sms", {{"mobile", mobile}, {"code", code}, {"text", text}, {"validSeconds", ctx.smsTtlSeconds}}}};
  // The console callback is optional; without it the message only reaches the log and the reply.
  if (ctx.console) ctx.console("SMS to " + mobile + ": " + text);
  return ok("验证码已发送", {{"code", {{"code", code}}}});
}

json registerMember(Context& ctx, Request& req) {
  std::string mobile = validMobile(req);
  std::string password = checkedPassword(req);
  std::string code = req.required("code");
  // The staff code is optional. Text longer than 32 bytes is refused before any database work.
  std::string staffCode = req.text("staff_code");
  if (staffCode.size() > 32) refuse("推广码无效");
  // Hashing happens before the transaction opens, so the transaction only spans the reads and
  // writes.
  PasswordHash pw = hashPassword(password);
  json member;
  std::string problem;
  ctx.db.transaction([&] {
    // A registered number is refused before the code is checked, so its code is not used up.
    if (memberByMobile(ctx, mobile)) refuse("该手机号已注册，请直接登录");
    // On a bad code the lambda returns normally, so the transaction commits the counted guess or
    // the deletion. The refusal follows once it has committed.
    if (problem = consumeCode(ctx, mobile, code); !problem.empty()) return;
    ctx.db.run(
        "INSERT INTO members(mobile, pw_salt, pw_hash, pw_iterations, name, staff_code, created_at) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)",
        {mobile, pw.salt, pw.hash, int64_t{pw.iterations}, "用户" + mobile.substr(7), staffCode, ctx.clock.now()});
    // Read back to pick up the id the database assigned.
    member = memberJson(*memberByMobile(ctx, mobile));
  });
  if (!problem.empty()) refuse(problem);
  return ok("注册成功", {{"member", member}});
}

json changePassword(Context& ctx, Request& req) {
  std::string mobile = validMobile(req);
  std::string password = checkedPassword(req);
  std::string code = req.required("code");
  PasswordHash pw = hashPassword(password);
  json member;
  std::string problem;
  ctx.db.transaction([&] {
    auto row = memberByMobile(ctx, mobile);
    // An unregistered number is refused before the code is touched, leaving the code in place.
    if (!row) refuse("该手机号未注册");
    if (problem = consumeCode(ctx, mobile, code); !problem.empty()) return;
    ctx.db.run("UPDATE members SET pw_salt = ?, pw_hash = ?, pw_iterations = ? WHERE mobile = ?",
               {pw.salt, pw.hash, int64_t{pw.iterations}, mobile});
    // The reply uses the row read before the update. That row is still current, because
    // kMemberColumns holds no password columns.
    member = memberJson(*row);
  });
  if (!problem.empty()) refuse(problem);
  return ok("密码修改成功", {{"member", member}});
}

json memberData(Context& ctx, Request& req) {
  // memberById picks the member from the request's "id" field.
  return ok("获取成功", {{"member", memberJson(memberById(ctx, req, "id"))}});
}

json updateProfile(Context& ctx, Request& req) {
  json member = memberById(ctx, req, "id");
  // All three fields are optional. Whatever req.text returns is written back, so an empty field
  // clears the stored value.
  std::string name = req.text("name"), gender = req.text("gender"), birthday = req.text("birthday");
  // Counts characters through characterCount, not bytes, so 20 Chinese characters are accepted.
  if (characterCount(name) > 20) refuse("昵称不能超过20个字");
  if (!gender.empty() && gender != "男" && gender != "女" && gender != "保密") refuse("性别只能是男、女或保密");
  if (!birthday.empty()) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // Needs exactly 10 characters that parse as three numbers, with month 1–12, day 1–31 and year
    // from 1900. "1990-05-07" passes, while "1990-5-7" fails on length.
    if (birthday.size() != 10 || std::sscanf(birthday.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 ||
        m > 12 || d < 1 || d > 31 || y < 1900)
      refuse("出生日期格式应为 yyyy-MM-dd");
  }
  ctx.db.run("UPDATE members SET name = ?, gender = ?, birthday = ? WHERE id = ?",
             {name, gender, birthday, member["id"].get<int64_t>()});
  return ok("修改成功");
}

json uploadAvatar(Context& ctx, Request& req) {
  json member = memberById(ctx, req, "member_id");
  std::string photo = req.nonEmpty("photo", "请选择头像图片");
  // Base64 takes 4 characters for 3 bytes, plus the line breaks.
  if (photo.size() > kMaxAvatarBytes / 3 * 4 + kMaxAvatarBytes / 24 + 16) refuse("头像图片过大（不超过 2 MB）");
  auto bytes = base::crypto::base64Decode(photo);
  if (!bytes) refuse("头像数据不是有效的 Base64 编码");
  // Checked again after decoding, because the text bound lets slightly more than 2 MB through.
  if (bytes->size() > kMaxAvatarBytes) refuse("头像图片过大（不超过 2 MB）");
  // Only a complete JPEG or PNG passes. The kind returned chooses the file extension.
  auto kind = decodePicture(*bytes);
  if (!kind) refuse("头像必须是完整的 JPEG 或 PNG 图片");

  int64_t id = member["id"].get<int64_t>();
  // Avatar files are named "m<member>_<random>"; the member's own prefix tells which files it owns.
  std::string prefix = std::to_string(id).insert(0, 1, 'm').append(1, '_');
  // Sixteen random hex characters make each upload a new file, so the stored name changes every
  // time.
  std::string name = prefix + base::crypto::randomHexUpper(16) + extensionOf(*kind);
  writeFile(ctx.avatarDir() / name, *bytes, 0644);
  // Read before the update, so the file being replaced can still be found.
  std::string previous = member["head_img"].get<std::string>();
  ctx.db.run("UPDATE members SET head_img = ? WHERE id = ?", {name, id});
  // Only files this route wrote are removed; the names come from the database, never from a request.
  if (previous.rfind(prefix, 0) == 0) {
    // The error_code overload keeps a missing old file from throwing after the database already
    // names the new one.
    std::error_code ec;
    std::filesystem::remove(ctx.avatarDir() / previous, ec);
  }
  return ok("头像上传成功", {{"head_img", name}});
}

json uploadDocument(Context& ctx, Request& req) {
  const UploadedFile* file = req.file("userfile");
  // Takes the multipart field "userfile". No member is looked up, and an empty file counts as
  // missing.
  if (!file || file->content.empty()) refuse("请选择要上传的图片");
  if (file->content.size() > kMaxDocumentBytes) refuse("图片过大（不超过 5 MB）");
  auto kind = decodePicture(file->content);
  if (!kind) refuse("上传的文件不是完整的 JPEG 或 PNG 图片");
  // The name is 32 random hex characters; the client's own filename is never used.
  std::string name = base::crypto::randomHexUpper(32) + extensionOf(*kind);
  // Identity documents: kept private to the sandbox's data folder and never served.
  writeFile(ctx.uploadDir() / name, file->content, 0600);
  // Records each stored document with its byte size and time.
  ctx.db.run("INSERT INTO uploads(file_name, size, created_at) VALUES(?, ?, ?)",
             {name, static_cast<int64_t>(file->content.size()), ctx.clock.now()});
  // The reply gives a relative path under "uploads/".
  return ok("上传成功", {{"data", {{"file_url", "uploads/" + name}}}});
}

// ---- addresses ----

struct AddressInput {
  std::string name, address, mobile;
  // Set only by addressInput.
  bool isDefault;
};

AddressInput addressInput(const Request& req) {
  AddressInput a;
  a.name = req.nonEmpty("name", "请输入收货人姓名");
  a.mobile = req.nonEmpty("mobile", "请输入手机号码");
  a.address = req.nonEmpty("address", "请输入详细地址");
  if (characterCount(a.name) > 20) refuse("收货人姓名不能超过20个字");
  if (characterCount(a.address) > 120) refuse("详细地址不能超过120个字");
  if (!isMobileNumber(a.mobile)) refuse("请输入有效手机号码");
  // Only "1" sets the default flag. An absent or empty field and "0" both leave it off, and any
  // other value is refused.
  std::string d = req.text("default");
  if (!d.empty() && d != "0" && d != "1") refuse("默认地址标记应为 0 或 1");
  a.isDefault = d == "1";
  return a;
}

// The text is parsed only after isDecimalId accepts it. Another member's address is refused
// exactly like a missing one.
int64_t ownAddressId(Context& ctx, const Request& req, int64_t memberId) {
  std::string id = req.required("id");
  if (!isDecimalId(id)) refuse("收货地址编号无效");
  if (!ctx.db.row("SELECT id FROM addresses WHERE id = ? AND member_id = ?", {std::stoll(id), memberId}))
    refuse("收货地址不存在");
  return std::stoll(id);
}

void makeDefault(Context& ctx, int64_t memberId, int64_t addressId) {
  // "(id = ?)" evaluates to 1 on the chosen row and 0 on the member's other rows, so one statement
  // leaves exactly one default.
  ctx.db.run("UPDATE addresses SET is_default = (id = ?) WHERE member_id = ?", {addressId, memberId});
}

json addressList(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  auto list = json::array();
  // The default comes first, then the newest addresses.
  for (const auto& row : ctx.db.query("SELECT id, name, address, mobile, is_default FROM addresses WHERE member_id = ? "
                                      "ORDER BY is_default DESC, id DESC",
                                      {memberId}))
    list.push_back(addressJson(row));
  // An empty list is still a success, differing from a full list only in its message.
  return ok(list.empty() ? "暂无收货地址" : "获取成功", {{"address", list}});
}

json defaultAddress(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  // With an address id the request makes that address the default.
  if (req.has("id")) {
    int64_t id = ownAddressId(ctx, req, memberId);
    makeDefault(ctx, memberId, id);
    auto row = ctx.db.row("SELECT id, name, address, mobile, is_default FROM addresses WHERE id = ?", {id});
    // This reply carries the address under "products", not "address".
    return ok("设置成功", {{"products", addressJson(*row)}});
  }
  auto row = ctx.db.row(
      "SELECT id, name, address, mobile, is_default FROM addresses WHERE member_id = ? AND is_default = 1", {memberId});
  // With no default, the "n" reply is built directly instead of refused, and still carries an
  // empty address object.
  if (!row) return {{"status", "n"}, {"info", "暂无默认收货地址"}, {"address", json::object()}};
  return ok("获取成功", {{"address", addressJson(*row)}});
}

json addAddress(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  AddressInput a = addressInput(req);
  json added;
  ctx.db.transaction([&] {
    // Counting and inserting share one transaction, so the limit is checked against the same rows
    // the insert joins.
    auto count = ctx.db.row("SELECT COUNT(*) AS n FROM addresses WHERE member_id = ?", {memberId});
    if ((*count)["n"].get<int64_t>() >= kMaxAddresses) refuse("收货地址最多保存20个");
    // A member's first address becomes the default, so checkout always finds one.
    bool isDefault = a.isDefault || (*count)["n"].get<int64_t>() == 0;
    // The address is always inserted as non-default. makeDefault then sets it and clears the
    // member's other addresses in one step.
    int64_t id = ctx.db.insert(
        "INSERT INTO addresses(member_id, name, address, mobile, is_default) VALUES(?, ?, ?, ?, 0)",
        {memberId, a.name, a.address, a.mobile});
    if (isDefault) makeDefault(ctx, memberId, id);
    added = addressJson(*ctx.db.row("SELECT id, name, address, mobile, is_default FROM addresses WHERE id = ?", {id}));
  });
  return ok("添加成功", {{"address", added}});
}

json updateAddress(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  AddressInput a = addressInput(req);
  ctx.db.transaction([&] {
    int64_t id = ownAddressId(ctx, req, memberId);
    // The flag is written as sent, so sending "0" for the current default leaves the member with
    // no default.
    ctx.db.run("UPDATE addresses SET name = ?, address = ?, mobile = ?, is_default = ? WHERE id = ?",
               {a.name, a.address, a.mobile, int64_t{a.isDefault ? 1 : 0}, id});
    // Clears the flag on the member's other addresses.
    if (a.isDefault) makeDefault(ctx, memberId, id);
  });
  return ok(a.isDefault ? "已设为默认地址" : "修改成功");
}

json deleteAddress(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  ctx.db.transaction([&] {
    int64_t id = ownAddressId(ctx, req, memberId);
    // No other address is promoted, so deleting the default leaves the member without one.
    ctx.db.run("DELETE FROM addresses WHERE id = ?", {id});
  });
  return ok("删除成功");
}

}  // namespace

void addMemberRoutes(Router& router, Context& ctx) {
  // Every path gets the "/app/" prefix. Only the two upload routes set a signing mode, an 8 MB
  // request cap and the message for going over it.
  addRoutes(
      router, ctx, "/app/",
      {
          {"login_app/login", login},
          {"sms_app/sms_code", smsCode},
          {"register/reg", registerMember},
          {"member/updpwd", changePassword},
          {"member/member_data", memberData},
          {"member/add_member", updateProfile},
          // The photo is added after signing; its Base64 text is larger than the picture.
          {"member/upload_img", uploadAvatar, Signing::kAllButPhoto, 8 * 1024 * 1024, "头像图片过大（不超过 2 MB）"},
          {"imgupload", uploadDocument, Signing::kAllFields, 8 * 1024 * 1024, "图片过大（不超过 5 MB）"},
          {"address/address_list", addressList},
          {"address/default_address", defaultAddress},
          {"address/add_address", addAddress},
          {"address/upd_address", updateAddress},
          {"address/del_address", deleteAddress},
      });
}

}  // namespace sandbox
