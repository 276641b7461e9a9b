-- Reference data of the demo installation: departments with their requesting physicians, body
-- parts of each report type, examination methods and series, and a small phrase library, so that
-- the report window's pick lists and phrase hints have something to offer. Applied by demo.sh to
-- the demo's report database; the shipped database stays without them.
BEGIN;

-- A department's code is a number: the physician list of a chosen department goes by it.
INSERT INTO section (ksid, ksname) VALUES
  ('1', '内科'), ('2', '外科'), ('3', '骨科'), ('4', '神经内科'), ('5', '急诊科');

INSERT INTO doctor (dcid, dcname, ksid) VALUES
  ('D01', '张建国', '1'), ('D02', '李秀英', '1'),
  ('D03', '王志强', '2'), ('D04', '刘敏', '2'),
  ('D05', '陈刚', '3'), ('D06', '杨丽', '3'),
  ('D07', '赵明', '4'), ('D08', '黄静', '4'),
  ('D09', '周涛', '5'), ('D10', '吴芳', '5');

INSERT INTO bodypart (partname, Modality) VALUES
  ('头颅', 'CT'), ('胸部', 'CT'), ('上腹部', 'CT'), ('盆腔', 'CT'), ('腰椎', 'CT'),
  ('头颅', 'MR'), ('颈椎', 'MR'), ('腰椎', 'MR'), ('膝关节', 'MR'),
  ('胸部正位', 'CR'), ('腰椎正侧位', 'CR'), ('膝关节正侧位', 'CR'), ('手正斜位', 'CR'),
  ('胸部正位', 'DR'), ('胸部侧位', 'DR'), ('腰椎正侧位', 'DR'), ('骨盆正位', 'DR');

INSERT INTO checkjs (smjsid, smjs) VALUES
  ('1', '平扫'), ('2', '增强扫描'), ('3', '平扫+增强'), ('4', '薄层扫描'), ('5', '三维重建');

INSERT INTO checkxl (xlid, xlname) VALUES
  ('1', '轴位'), ('2', '冠状位'), ('3', '矢状位'), ('4', 'T1WI'), ('5', 'T2WI'), ('6', 'FLAIR'), ('7', 'DWI');

INSERT INTO zymc (name, fl) VALUES
  ('双肺纹理清晰，走行自然', '肺'),
  ('双肺野内未见明显实质性病变', '肺'),
  ('气管及主支气管通畅', '气管'),
  ('纵隔内未见肿大淋巴结', '纵隔'),
  ('心影大小、形态未见异常', '心'),
  ('双侧胸膜未见增厚，胸腔内未见积液', '胸膜'),
  ('脑实质内未见异常密度影', '脑'),
  ('脑室系统大小、形态正常，中线结构居中', '脑室'),
  ('脑沟、脑裂未见增宽', '脑'),
  ('肝脏大小、形态正常，实质密度均匀', '肝'),
  ('胆囊不大，壁不厚，腔内未见异常密度', '胆'),
  ('胰腺、脾脏未见异常', '胰'),
  ('双肾形态、大小及密度未见异常', '肾'),
  ('腰椎生理曲度存在，椎体边缘骨质增生', '腰椎'),
  ('椎间盘向后突出，硬膜囊受压', '椎间盘'),
  ('骨质结构完整，未见骨折征象', '骨'),
  ('关节间隙正常，关节面光整', '关节'),
  ('胸部未见明显异常', '诊断'),
  ('颅脑平扫未见明显异常', '诊断'),
  ('建议复查或进一步检查', '建议');

COMMIT;
