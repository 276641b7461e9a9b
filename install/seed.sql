-- Shipped contents of the report database.

-- Report types, in the order the lists show them.
INSERT INTO ICPModalityConfig (Modality) VALUES ('CR'), ('CT'), ('MR'), ('DR');

-- Report items of every type: the captions of the report window's fields; items 26 and 27
-- (report date, machine name) label only printed slots.
CREATE TEMP TABLE item_caption (xmid TEXT, xmmc TEXT, xmlx TEXT);
INSERT INTO item_caption (xmid, xmmc, xmlx) VALUES
  ('01', '病人编号', '文本'),
  ('02', '病人姓名', '文本'),
  ('03', '性　　别', '文本'),
  ('04', '出生日期', '文本'),
  ('05', '出生时间', '文本'),
  ('06', '联系方式', '文本'),
  ('07', '科　　室', '文本'),
  ('08', '申请医师', '文本'),
  ('09', '床　　号', '文本'),
  ('10', '住 院 号', '文本'),
  ('11', '门 诊 号', '文本'),
  ('12', '是否欠费', '文本'),
  ('13', '检查日期', '文本'),
  ('14', '检查时间', '文本'),
  ('15', '检查次数', '数字'),
  ('16', '报告医师', '文本'),
  ('17', '复核医师', '文本'),
  ('18', '收费金额', '数字'),
  ('19', '检查部位', '文本'),
  ('20', '检查方法', '文本'),
  ('21', '序    列', '文本'),
  ('22', '检查名称', '文本'),
  ('23', '检查所见', '文本'),
  ('24', '诊断意见', '文本'),
  ('25', '建   议', '文本'),
  ('26', '报告日期', '日期'),
  ('27', '机器名称', '文本');
INSERT INTO bgxm (xmid, xmmc, xmlx, bglx)
  SELECT item_caption.xmid, item_caption.xmmc, item_caption.xmlx, ICPModalityConfig.Modality
  FROM ICPModalityConfig, item_caption ORDER BY ICPModalityConfig.id, item_caption.xmid;
DROP TABLE item_caption;

-- The initial user named by the login's messages: ID 1, empty password.
INSERT INTO "user" (userid, username, userpassword) VALUES ('1', '管理员', NULL);
