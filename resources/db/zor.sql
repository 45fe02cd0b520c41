-- Reference database of the 澜禾省 citizen-service client ("zor.db").
-- Built at build time with the sqlite3 tool; the local service offers the same data
-- with the version raised by one as the downloadable update.
-- Code tables of plates are the national public codes; the province, its cities,
-- organisations, offices and guide texts are invented.

PRAGMA foreign_keys = OFF;
BEGIN TRANSACTION;

-- Version of this data package: one integer row.
CREATE TABLE version (version INTEGER NOT NULL);
INSERT INTO version VALUES (3);

-- Address tables, one per group of police business: jg traffic police, CRJ exit-entry
-- (also household registration and public order), kj science and technology, xf fire
-- service. kj holds one row per city whose dept is the city's name: the home screen
-- reads it as the list of cities to switch to.
CREATE TABLE jg (guid TEXT NOT NULL, dept TEXT, phone TEXT, gzsj TEXT, address TEXT);
CREATE TABLE CRJ (guid TEXT NOT NULL, dept TEXT, phone TEXT, gzsj TEXT, address TEXT);
CREATE TABLE kj (guid TEXT NOT NULL, dept TEXT, phone TEXT, gzsj TEXT, address TEXT);
CREATE TABLE xf (guid TEXT NOT NULL, dept TEXT, phone TEXT, gzsj TEXT, address TEXT);

INSERT INTO kj VALUES ('990100000000', '澜州', '0990-63077700', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '澜州市滨河区长澜路100号 公安局科技信息化大楼一楼服务大厅');
INSERT INTO kj VALUES ('990200000000', '禾阳', '0991-63077737', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '禾阳市禾城区禾丰大道107号 公安局科技信息化大楼一楼服务大厅');
INSERT INTO kj VALUES ('990300000000', '青屿', '0992-63077774', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '青屿市海沧区望海路114号 公安局科技信息化大楼一楼服务大厅');
INSERT INTO kj VALUES ('990400000000', '溪宁', '0993-63077811', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '溪宁市溪北区溪宁大街121号 公安局科技信息化大楼一楼服务大厅');
INSERT INTO kj VALUES ('990500000000', '云岭', '0994-63077848', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '云岭市岭南区云峰路128号 公安局科技信息化大楼一楼服务大厅');
INSERT INTO kj VALUES ('990600000000', '桐江', '0995-63077885', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '桐江市桐城区江滨东路135号 公安局科技信息化大楼一楼服务大厅');
INSERT INTO kj VALUES ('990700000000', '白鹭', '0996-63077922', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '白鹭市鹭湖区白鹭大道142号 公安局科技信息化大楼一楼服务大厅');
INSERT INTO kj VALUES ('990800000000', '松岩', '0997-63077959', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '松岩市松山区岩前路149号 公安局科技信息化大楼一楼服务大厅');
INSERT INTO kj VALUES ('990900000000', '长澄', '0998-63077996', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '长澄市澄江区长澄中路156号 公安局科技信息化大楼一楼服务大厅');
INSERT INTO kj VALUES ('991000000000', '枫渡', '0999-63078033', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '枫渡市枫林区渡口路163号 公安局科技信息化大楼一楼服务大厅');
INSERT INTO kj VALUES ('991100000000', '金屏', '0980-63078070', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '金屏市金屏区屏山路170号 公安局科技信息化大楼一楼服务大厅');
INSERT INTO kj VALUES ('991200000000', '南漪', '0981-63078107', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '南漪市漪湖区南湖路177号 公安局科技信息化大楼一楼服务大厅');
INSERT INTO kj VALUES ('991300000000', '柳塘', '0982-63078144', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '柳塘市柳东区塘西路184号 公安局科技信息化大楼一楼服务大厅');

INSERT INTO jg VALUES ('990100000000', '澜州市公安局交通警察支队车辆管理所', '0990-83045140', '周一至周日 上午9:00-12:00，下午13:30-17:00', '澜州市滨河区长澜路300号');
INSERT INTO jg VALUES ('990100000000', '澜州市公安局交通警察支队滨河大队', '0990-83046620', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '澜州市滨河区环城北路20号交警大队一楼窗口');
INSERT INTO jg VALUES ('990100000000', '澜州市公安局交通警察支队驾驶人考试中心', '0990-83047730', '周二至周日 上午8:00-12:00，下午14:00-17:30', '澜州市滨河区科创园考试路8号');
INSERT INTO jg VALUES ('990200000000', '禾阳市公安局交通警察支队车辆管理所', '0991-83045177', '周一至周日 上午9:00-12:00，下午13:30-17:00', '禾阳市禾城区禾丰大道311号');
INSERT INTO jg VALUES ('990200000000', '禾阳市公安局交通警察支队禾城大队', '0991-83046657', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '禾阳市禾城区环城北路23号交警大队一楼窗口');
INSERT INTO jg VALUES ('990200000000', '禾阳市公安局交通警察支队驾驶人考试中心', '0991-83047767', '周二至周日 上午8:00-12:00，下午14:00-17:30', '禾阳市禾城区科创园考试路9号');
INSERT INTO jg VALUES ('990300000000', '青屿市公安局交通警察支队车辆管理所', '0992-83045214', '周一至周日 上午9:00-12:00，下午13:30-17:00', '青屿市海沧区望海路322号');
INSERT INTO jg VALUES ('990300000000', '青屿市公安局交通警察支队海沧大队', '0992-83046694', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '青屿市海沧区环城北路26号交警大队一楼窗口');
INSERT INTO jg VALUES ('990300000000', '青屿市公安局交通警察支队驾驶人考试中心', '0992-83047804', '周二至周日 上午8:00-12:00，下午14:00-17:30', '青屿市海沧区科创园考试路10号');
INSERT INTO jg VALUES ('990400000000', '溪宁市公安局交通警察支队车辆管理所', '0993-83045251', '周一至周日 上午9:00-12:00，下午13:30-17:00', '溪宁市溪北区溪宁大街333号');
INSERT INTO jg VALUES ('990400000000', '溪宁市公安局交通警察支队溪北大队', '0993-83046731', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '溪宁市溪北区环城北路29号交警大队一楼窗口');
INSERT INTO jg VALUES ('990400000000', '溪宁市公安局交通警察支队驾驶人考试中心', '0993-83047841', '周二至周日 上午8:00-12:00，下午14:00-17:30', '溪宁市溪北区科创园考试路11号');
INSERT INTO jg VALUES ('990500000000', '云岭市公安局交通警察支队车辆管理所', '0994-83045288', '周一至周日 上午9:00-12:00，下午13:30-17:00', '云岭市岭南区云峰路344号');
INSERT INTO jg VALUES ('990500000000', '云岭市公安局交通警察支队岭南大队', '0994-83046768', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '云岭市岭南区环城北路32号交警大队一楼窗口');
INSERT INTO jg VALUES ('990600000000', '桐江市公安局交通警察支队车辆管理所', '0995-83045325', '周一至周日 上午9:00-12:00，下午13:30-17:00', '桐江市桐城区江滨东路355号');
INSERT INTO jg VALUES ('990600000000', '桐江市公安局交通警察支队桐城大队', '0995-83046805', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '桐江市桐城区环城北路35号交警大队一楼窗口');
INSERT INTO jg VALUES ('990700000000', '白鹭市公安局交通警察支队车辆管理所', '0996-83045362', '周一至周日 上午9:00-12:00，下午13:30-17:00', '白鹭市鹭湖区白鹭大道366号');
INSERT INTO jg VALUES ('990700000000', '白鹭市公安局交通警察支队鹭湖大队', '0996-83046842', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '白鹭市鹭湖区环城北路38号交警大队一楼窗口');
INSERT INTO jg VALUES ('990800000000', '松岩市公安局交通警察支队车辆管理所', '0997-83045399', '周一至周日 上午9:00-12:00，下午13:30-17:00', '松岩市松山区岩前路377号');
INSERT INTO jg VALUES ('990800000000', '松岩市公安局交通警察支队松山大队', '0997-83046879', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '松岩市松山区环城北路41号交警大队一楼窗口');
INSERT INTO jg VALUES ('990900000000', '长澄市公安局交通警察支队车辆管理所', '0998-83045436', '周一至周日 上午9:00-12:00，下午13:30-17:00', '长澄市澄江区长澄中路388号');
INSERT INTO jg VALUES ('990900000000', '长澄市公安局交通警察支队澄江大队', '0998-83046916', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '长澄市澄江区环城北路44号交警大队一楼窗口');
INSERT INTO jg VALUES ('991000000000', '枫渡市公安局交通警察支队车辆管理所', '0999-83045473', '周一至周日 上午9:00-12:00，下午13:30-17:00', '枫渡市枫林区渡口路399号');
INSERT INTO jg VALUES ('991000000000', '枫渡市公安局交通警察支队枫林大队', '0999-83046953', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '枫渡市枫林区环城北路47号交警大队一楼窗口');
INSERT INTO jg VALUES ('991100000000', '金屏市公安局交通警察支队车辆管理所', '0980-83045510', '周一至周日 上午9:00-12:00，下午13:30-17:00', '金屏市金屏区屏山路410号');
INSERT INTO jg VALUES ('991100000000', '金屏市公安局交通警察支队金屏大队', '0980-83046990', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '金屏市金屏区环城北路50号交警大队一楼窗口');
INSERT INTO jg VALUES ('991200000000', '南漪市公安局交通警察支队车辆管理所', '0981-83045547', '周一至周日 上午9:00-12:00，下午13:30-17:00', '南漪市漪湖区南湖路421号');
INSERT INTO jg VALUES ('991200000000', '南漪市公安局交通警察支队漪湖大队', '0981-83047027', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '南漪市漪湖区环城北路53号交警大队一楼窗口');
INSERT INTO jg VALUES ('991300000000', '柳塘市公安局交通警察支队车辆管理所', '0982-83045584', '周一至周日 上午9:00-12:00，下午13:30-17:00', '柳塘市柳东区塘西路432号');
INSERT INTO jg VALUES ('991300000000', '柳塘市公安局交通警察支队柳东大队', '0982-83047064', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '柳塘市柳东区环城北路56号交警大队一楼窗口');

INSERT INTO CRJ VALUES ('990100000000', '澜州市公安局出入境管理支队出入境接待大厅', '0990-73114700', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '澜州市滨河区长澜路66号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('990100000000', '澜州市公安局滨河分局户政出入境综合窗口', '0990-73116550', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '澜州市滨河区文昌路12号 分局行政服务中心');
INSERT INTO CRJ VALUES ('990200000000', '禾阳市公安局出入境管理支队出入境接待大厅', '0991-73114737', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '禾阳市禾城区禾丰大道71号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('990200000000', '禾阳市公安局禾城分局户政出入境综合窗口', '0991-73116587', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '禾阳市禾城区文昌路13号 分局行政服务中心');
INSERT INTO CRJ VALUES ('990300000000', '青屿市公安局出入境管理支队出入境接待大厅', '0992-73114774', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '青屿市海沧区望海路76号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('990300000000', '青屿市公安局海沧分局户政出入境综合窗口', '0992-73116624', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '青屿市海沧区文昌路14号 分局行政服务中心');
INSERT INTO CRJ VALUES ('990400000000', '溪宁市公安局出入境管理支队出入境接待大厅', '0993-73114811', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '溪宁市溪北区溪宁大街81号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('990400000000', '溪宁市公安局溪北分局户政出入境综合窗口', '0993-73116661', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '溪宁市溪北区文昌路15号 分局行政服务中心');
INSERT INTO CRJ VALUES ('990500000000', '云岭市公安局出入境管理支队出入境接待大厅', '0994-73114848', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '云岭市岭南区云峰路86号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('990500000000', '云岭市公安局岭南分局户政出入境综合窗口', '0994-73116698', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '云岭市岭南区文昌路16号 分局行政服务中心');
INSERT INTO CRJ VALUES ('990600000000', '桐江市公安局出入境管理支队出入境接待大厅', '0995-73114885', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '桐江市桐城区江滨东路91号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('990600000000', '桐江市公安局桐城分局户政出入境综合窗口', '0995-73116735', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '桐江市桐城区文昌路17号 分局行政服务中心');
INSERT INTO CRJ VALUES ('990700000000', '白鹭市公安局出入境管理支队出入境接待大厅', '0996-73114922', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '白鹭市鹭湖区白鹭大道96号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('990700000000', '白鹭市公安局鹭湖分局户政出入境综合窗口', '0996-73116772', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '白鹭市鹭湖区文昌路18号 分局行政服务中心');
INSERT INTO CRJ VALUES ('990800000000', '松岩市公安局出入境管理支队出入境接待大厅', '0997-73114959', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '松岩市松山区岩前路101号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('990800000000', '松岩市公安局松山分局户政出入境综合窗口', '0997-73116809', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '松岩市松山区文昌路19号 分局行政服务中心');
INSERT INTO CRJ VALUES ('990900000000', '长澄市公安局出入境管理支队出入境接待大厅', '0998-73114996', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '长澄市澄江区长澄中路106号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('990900000000', '长澄市公安局澄江分局户政出入境综合窗口', '0998-73116846', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '长澄市澄江区文昌路20号 分局行政服务中心');
INSERT INTO CRJ VALUES ('991000000000', '枫渡市公安局出入境管理支队出入境接待大厅', '0999-73115033', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '枫渡市枫林区渡口路111号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('991000000000', '枫渡市公安局枫林分局户政出入境综合窗口', '0999-73116883', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '枫渡市枫林区文昌路21号 分局行政服务中心');
INSERT INTO CRJ VALUES ('991100000000', '金屏市公安局出入境管理支队出入境接待大厅', '0980-73115070', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '金屏市金屏区屏山路116号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('991100000000', '金屏市公安局金屏分局户政出入境综合窗口', '0980-73116920', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '金屏市金屏区文昌路22号 分局行政服务中心');
INSERT INTO CRJ VALUES ('991200000000', '南漪市公安局出入境管理支队出入境接待大厅', '0981-73115107', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '南漪市漪湖区南湖路121号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('991200000000', '南漪市公安局漪湖分局户政出入境综合窗口', '0981-73116957', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '南漪市漪湖区文昌路23号 分局行政服务中心');
INSERT INTO CRJ VALUES ('991300000000', '柳塘市公安局出入境管理支队出入境接待大厅', '0982-73115144', '周一至周六 上午8:30-12:00，下午14:00-17:30
每周六只受理预约业务', '柳塘市柳东区塘西路126号 市民服务中心三楼');
INSERT INTO CRJ VALUES ('991300000000', '柳塘市公安局柳东分局户政出入境综合窗口', '0982-73116994', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '柳塘市柳东区文昌路24号 分局行政服务中心');

INSERT INTO xf VALUES ('990100000000', '澜州市消防救援支队防火监督科', '0990-53044030', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '澜州市滨河区消防路1号');
INSERT INTO xf VALUES ('990100000000', '澜州市政务服务中心消防审验窗口', '0990-53045510', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '澜州市滨河区长澜路200号 政务服务中心二楼B区');
INSERT INTO xf VALUES ('990200000000', '禾阳市消防救援支队防火监督科', '0991-53044067', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '禾阳市禾城区消防路2号');
INSERT INTO xf VALUES ('990300000000', '青屿市消防救援支队防火监督科', '0992-53044104', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '青屿市海沧区消防路3号');
INSERT INTO xf VALUES ('990400000000', '溪宁市消防救援支队防火监督科', '0993-53044141', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '溪宁市溪北区消防路4号');
INSERT INTO xf VALUES ('990400000000', '溪宁市政务服务中心消防审验窗口', '0993-53045621', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '溪宁市溪北区溪宁大街203号 政务服务中心二楼B区');
INSERT INTO xf VALUES ('990500000000', '云岭市消防救援支队防火监督科', '0994-53044178', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '云岭市岭南区消防路5号');
INSERT INTO xf VALUES ('990600000000', '桐江市消防救援支队防火监督科', '0995-53044215', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '桐江市桐城区消防路6号');
INSERT INTO xf VALUES ('990700000000', '白鹭市消防救援支队防火监督科', '0996-53044252', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '白鹭市鹭湖区消防路7号');
INSERT INTO xf VALUES ('990700000000', '白鹭市政务服务中心消防审验窗口', '0996-53045732', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '白鹭市鹭湖区白鹭大道206号 政务服务中心二楼B区');
INSERT INTO xf VALUES ('990800000000', '松岩市消防救援支队防火监督科', '0997-53044289', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '松岩市松山区消防路8号');
INSERT INTO xf VALUES ('990900000000', '长澄市消防救援支队防火监督科', '0998-53044326', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '长澄市澄江区消防路9号');
INSERT INTO xf VALUES ('991000000000', '枫渡市消防救援支队防火监督科', '0999-53044363', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '枫渡市枫林区消防路10号');
INSERT INTO xf VALUES ('991000000000', '枫渡市政务服务中心消防审验窗口', '0999-53045843', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '枫渡市枫林区渡口路209号 政务服务中心二楼B区');
INSERT INTO xf VALUES ('991100000000', '金屏市消防救援支队防火监督科', '0980-53044400', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '金屏市金屏区消防路11号');
INSERT INTO xf VALUES ('991200000000', '南漪市消防救援支队防火监督科', '0981-53044437', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '南漪市漪湖区消防路12号');
INSERT INTO xf VALUES ('991300000000', '柳塘市消防救援支队防火监督科', '0982-53044474', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '柳塘市柳东区消防路13号');
INSERT INTO xf VALUES ('991300000000', '柳塘市政务服务中心消防审验窗口', '0982-53045954', '周一至周五 上午8:30-12:00，下午14:30-17:30（法定节假日除外）', '柳塘市柳东区塘西路212号 政务服务中心二楼B区');

-- Plate types: the national code table of plate types (code, name, validity mark),
-- listed with the kinds citizens use most first.
CREATE TABLE chePaiType (dm_code TEXT NOT NULL, dm_name TEXT NOT NULL, yx_biaoshi TEXT);
INSERT INTO chePaiType VALUES ('02', '小型汽车', '1');
INSERT INTO chePaiType VALUES ('01', '大型汽车', '1');
INSERT INTO chePaiType VALUES ('52', '小型新能源汽车', '1');
INSERT INTO chePaiType VALUES ('51', '大型新能源汽车', '1');
INSERT INTO chePaiType VALUES ('07', '普通摩托车', '1');
INSERT INTO chePaiType VALUES ('08', '轻便摩托车', '1');
INSERT INTO chePaiType VALUES ('15', '挂车', '1');
INSERT INTO chePaiType VALUES ('16', '教练汽车', '1');
INSERT INTO chePaiType VALUES ('17', '教练摩托车', '1');
INSERT INTO chePaiType VALUES ('13', '低速车', '1');
INSERT INTO chePaiType VALUES ('14', '拖拉机', '1');
INSERT INTO chePaiType VALUES ('22', '临时行驶车', '1');
INSERT INTO chePaiType VALUES ('03', '使馆汽车', '1');
INSERT INTO chePaiType VALUES ('04', '领馆汽车', '1');
INSERT INTO chePaiType VALUES ('05', '境外汽车', '1');
INSERT INTO chePaiType VALUES ('06', '外籍汽车', '1');
INSERT INTO chePaiType VALUES ('09', '使馆摩托车', '1');
INSERT INTO chePaiType VALUES ('10', '领馆摩托车', '1');
INSERT INTO chePaiType VALUES ('11', '境外摩托车', '1');
INSERT INTO chePaiType VALUES ('12', '外籍摩托车', '1');
INSERT INTO chePaiType VALUES ('18', '试验汽车', '1');
INSERT INTO chePaiType VALUES ('19', '试验摩托车', '1');
INSERT INTO chePaiType VALUES ('20', '临时入境汽车', '1');
INSERT INTO chePaiType VALUES ('21', '临时入境摩托车', '1');
INSERT INTO chePaiType VALUES ('23', '警用汽车', '1');
INSERT INTO chePaiType VALUES ('24', '警用摩托', '1');
INSERT INTO chePaiType VALUES ('25', '原农机号牌', '1');
INSERT INTO chePaiType VALUES ('26', '香港入出境车', '1');
INSERT INTO chePaiType VALUES ('27', '澳门入出境车', '1');
INSERT INTO chePaiType VALUES ('31', '武警号牌', '1');
INSERT INTO chePaiType VALUES ('32', '军队号牌', '1');
INSERT INTO chePaiType VALUES ('99', '其他号牌', '1');

-- Plate prefixes of the province's cities: the province character and the letter of the
-- issuing authority. Older rows were keyed with a blank between the two; readers drop it.
CREATE TABLE chePaiCity (city_name TEXT NOT NULL, cp_daihao TEXT NOT NULL);
INSERT INTO chePaiCity VALUES ('澜州', '岚A');
INSERT INTO chePaiCity VALUES ('禾阳', '岚 B');
INSERT INTO chePaiCity VALUES ('青屿', '岚C');
INSERT INTO chePaiCity VALUES ('溪宁', '岚D');
INSERT INTO chePaiCity VALUES ('云岭', '岚E');
INSERT INTO chePaiCity VALUES ('桐江', '岚 F');
INSERT INTO chePaiCity VALUES ('白鹭', '岚G');
INSERT INTO chePaiCity VALUES ('松岩', '岚H');
INSERT INTO chePaiCity VALUES ('长澄', '岚J');
INSERT INTO chePaiCity VALUES ('枫渡', '岚 K');
INSERT INTO chePaiCity VALUES ('金屏', '岚L');
INSERT INTO chePaiCity VALUES ('南漪', '岚M');
INSERT INTO chePaiCity VALUES ('柳塘', '岚N');

-- Province characters of plates, home province first (the ride registration's prefixes).
CREATE TABLE RecordProvinceCode (CodeName TEXT NOT NULL);
INSERT INTO RecordProvinceCode VALUES ('岚');
INSERT INTO RecordProvinceCode VALUES ('京');
INSERT INTO RecordProvinceCode VALUES ('津');
INSERT INTO RecordProvinceCode VALUES ('冀');
INSERT INTO RecordProvinceCode VALUES ('晋');
INSERT INTO RecordProvinceCode VALUES ('蒙');
INSERT INTO RecordProvinceCode VALUES ('辽');
INSERT INTO RecordProvinceCode VALUES ('吉');
INSERT INTO RecordProvinceCode VALUES ('黑');
INSERT INTO RecordProvinceCode VALUES ('沪');
INSERT INTO RecordProvinceCode VALUES ('苏');
INSERT INTO RecordProvinceCode VALUES ('浙');
INSERT INTO RecordProvinceCode VALUES ('皖');
INSERT INTO RecordProvinceCode VALUES ('闽');
INSERT INTO RecordProvinceCode VALUES ('赣');
INSERT INTO RecordProvinceCode VALUES ('鲁');
INSERT INTO RecordProvinceCode VALUES ('豫');
INSERT INTO RecordProvinceCode VALUES ('鄂');
INSERT INTO RecordProvinceCode VALUES ('湘');
INSERT INTO RecordProvinceCode VALUES ('粤');
INSERT INTO RecordProvinceCode VALUES ('桂');
INSERT INTO RecordProvinceCode VALUES ('琼');
INSERT INTO RecordProvinceCode VALUES ('渝');
INSERT INTO RecordProvinceCode VALUES ('川');
INSERT INTO RecordProvinceCode VALUES ('贵');
INSERT INTO RecordProvinceCode VALUES ('云');
INSERT INTO RecordProvinceCode VALUES ('藏');
INSERT INTO RecordProvinceCode VALUES ('陕');
INSERT INTO RecordProvinceCode VALUES ('甘');
INSERT INTO RecordProvinceCode VALUES ('青');
INSERT INTO RecordProvinceCode VALUES ('宁');
INSERT INTO RecordProvinceCode VALUES ('新');

-- Public-security organisations: the provincial department, the city bureaus under it
-- (ordered by ORDERINDEX) and their units. Children point at their parent's ORGID.
CREATE TABLE sys_org (GUID TEXT NOT NULL, ORGID TEXT NOT NULL, ORGNAME TEXT NOT NULL,
    ORGFULLNAME TEXT, PARENTGUID TEXT, ISSTATIONED INTEGER NOT NULL DEFAULT 1, ORDERINDEX TEXT);
INSERT INTO sys_org VALUES ('990000000000', '990000000000', '澜禾省公安厅', '澜禾省公安厅', '', 1, '0');
INSERT INTO sys_org VALUES ('990100000000', '990100000000', '澜州市公安局', '澜禾省澜州市公安局', '990000000000', 1, '1');
INSERT INTO sys_org VALUES ('990101000000', '990101000000', '城关派出所', '澜州市公安局城关派出所', '990100000000', 1, '1');
INSERT INTO sys_org VALUES ('990102000000', '990102000000', '东门派出所', '澜州市公安局东门派出所', '990100000000', 1, '2');
INSERT INTO sys_org VALUES ('990103000000', '990103000000', '西湖派出所', '澜州市公安局西湖派出所', '990100000000', 1, '3');
INSERT INTO sys_org VALUES ('990190000000', '990190000000', '指挥中心', '澜州市公安局指挥中心', '990100000000', 0, '90');
INSERT INTO sys_org VALUES ('990200000000', '990200000000', '禾阳市公安局', '澜禾省禾阳市公安局', '990000000000', 1, '2');
INSERT INTO sys_org VALUES ('990201000000', '990201000000', '南桥派出所', '禾阳市公安局南桥派出所', '990200000000', 1, '1');
INSERT INTO sys_org VALUES ('990202000000', '990202000000', '北苑派出所', '禾阳市公安局北苑派出所', '990200000000', 1, '2');
INSERT INTO sys_org VALUES ('990203000000', '990203000000', '新港派出所', '禾阳市公安局新港派出所', '990200000000', 1, '3');
INSERT INTO sys_org VALUES ('990204000000', '990204000000', '江北派出所', '禾阳市公安局江北派出所', '990200000000', 1, '4');
INSERT INTO sys_org VALUES ('990290000000', '990290000000', '指挥中心', '禾阳市公安局指挥中心', '990200000000', 0, '90');
INSERT INTO sys_org VALUES ('990300000000', '990300000000', '青屿市公安局', '澜禾省青屿市公安局', '990000000000', 1, '3');
INSERT INTO sys_org VALUES ('990301000000', '990301000000', '江北派出所', '青屿市公安局江北派出所', '990300000000', 1, '1');
INSERT INTO sys_org VALUES ('990302000000', '990302000000', '高新派出所', '青屿市公安局高新派出所', '990300000000', 1, '2');
INSERT INTO sys_org VALUES ('990303000000', '990303000000', '滨江派出所', '青屿市公安局滨江派出所', '990300000000', 1, '3');
INSERT INTO sys_org VALUES ('990390000000', '990390000000', '指挥中心', '青屿市公安局指挥中心', '990300000000', 0, '90');
INSERT INTO sys_org VALUES ('990400000000', '990400000000', '溪宁市公安局', '澜禾省溪宁市公安局', '990000000000', 1, '4');
INSERT INTO sys_org VALUES ('990401000000', '990401000000', '工业园派出所', '溪宁市公安局工业园派出所', '990400000000', 1, '1');
INSERT INTO sys_org VALUES ('990402000000', '990402000000', '石桥派出所', '溪宁市公安局石桥派出所', '990400000000', 1, '2');
INSERT INTO sys_org VALUES ('990403000000', '990403000000', '花溪派出所', '溪宁市公安局花溪派出所', '990400000000', 1, '3');
INSERT INTO sys_org VALUES ('990404000000', '990404000000', '城关派出所', '溪宁市公安局城关派出所', '990400000000', 1, '4');
INSERT INTO sys_org VALUES ('990490000000', '990490000000', '指挥中心', '溪宁市公安局指挥中心', '990400000000', 0, '90');
INSERT INTO sys_org VALUES ('990500000000', '990500000000', '云岭市公安局', '澜禾省云岭市公安局', '990000000000', 1, '5');
INSERT INTO sys_org VALUES ('990501000000', '990501000000', '城关派出所', '云岭市公安局城关派出所', '990500000000', 1, '1');
INSERT INTO sys_org VALUES ('990502000000', '990502000000', '东门派出所', '云岭市公安局东门派出所', '990500000000', 1, '2');
INSERT INTO sys_org VALUES ('990503000000', '990503000000', '西湖派出所', '云岭市公安局西湖派出所', '990500000000', 1, '3');
INSERT INTO sys_org VALUES ('990590000000', '990590000000', '指挥中心', '云岭市公安局指挥中心', '990500000000', 0, '90');
INSERT INTO sys_org VALUES ('990600000000', '990600000000', '桐江市公安局', '澜禾省桐江市公安局', '990000000000', 1, '6');
INSERT INTO sys_org VALUES ('990601000000', '990601000000', '南桥派出所', '桐江市公安局南桥派出所', '990600000000', 1, '1');
INSERT INTO sys_org VALUES ('990602000000', '990602000000', '北苑派出所', '桐江市公安局北苑派出所', '990600000000', 1, '2');
INSERT INTO sys_org VALUES ('990603000000', '990603000000', '新港派出所', '桐江市公安局新港派出所', '990600000000', 1, '3');
INSERT INTO sys_org VALUES ('990604000000', '990604000000', '江北派出所', '桐江市公安局江北派出所', '990600000000', 1, '4');
INSERT INTO sys_org VALUES ('990690000000', '990690000000', '指挥中心', '桐江市公安局指挥中心', '990600000000', 0, '90');
INSERT INTO sys_org VALUES ('990700000000', '990700000000', '白鹭市公安局', '澜禾省白鹭市公安局', '990000000000', 1, '7');
INSERT INTO sys_org VALUES ('990701000000', '990701000000', '江北派出所', '白鹭市公安局江北派出所', '990700000000', 1, '1');
INSERT INTO sys_org VALUES ('990702000000', '990702000000', '高新派出所', '白鹭市公安局高新派出所', '990700000000', 1, '2');
INSERT INTO sys_org VALUES ('990703000000', '990703000000', '滨江派出所', '白鹭市公安局滨江派出所', '990700000000', 1, '3');
INSERT INTO sys_org VALUES ('990790000000', '990790000000', '指挥中心', '白鹭市公安局指挥中心', '990700000000', 0, '90');
INSERT INTO sys_org VALUES ('990800000000', '990800000000', '松岩市公安局', '澜禾省松岩市公安局', '990000000000', 1, '8');
INSERT INTO sys_org VALUES ('990801000000', '990801000000', '工业园派出所', '松岩市公安局工业园派出所', '990800000000', 1, '1');
INSERT INTO sys_org VALUES ('990802000000', '990802000000', '石桥派出所', '松岩市公安局石桥派出所', '990800000000', 1, '2');
INSERT INTO sys_org VALUES ('990803000000', '990803000000', '花溪派出所', '松岩市公安局花溪派出所', '990800000000', 1, '3');
INSERT INTO sys_org VALUES ('990804000000', '990804000000', '城关派出所', '松岩市公安局城关派出所', '990800000000', 1, '4');
INSERT INTO sys_org VALUES ('990890000000', '990890000000', '指挥中心', '松岩市公安局指挥中心', '990800000000', 0, '90');
INSERT INTO sys_org VALUES ('990900000000', '990900000000', '长澄市公安局', '澜禾省长澄市公安局', '990000000000', 1, '9');
INSERT INTO sys_org VALUES ('990901000000', '990901000000', '城关派出所', '长澄市公安局城关派出所', '990900000000', 1, '1');
INSERT INTO sys_org VALUES ('990902000000', '990902000000', '东门派出所', '长澄市公安局东门派出所', '990900000000', 1, '2');
INSERT INTO sys_org VALUES ('990903000000', '990903000000', '西湖派出所', '长澄市公安局西湖派出所', '990900000000', 1, '3');
INSERT INTO sys_org VALUES ('990990000000', '990990000000', '指挥中心', '长澄市公安局指挥中心', '990900000000', 0, '90');
INSERT INTO sys_org VALUES ('991000000000', '991000000000', '枫渡市公安局', '澜禾省枫渡市公安局', '990000000000', 1, '10');
INSERT INTO sys_org VALUES ('991001000000', '991001000000', '南桥派出所', '枫渡市公安局南桥派出所', '991000000000', 1, '1');
INSERT INTO sys_org VALUES ('991002000000', '991002000000', '北苑派出所', '枫渡市公安局北苑派出所', '991000000000', 1, '2');
INSERT INTO sys_org VALUES ('991003000000', '991003000000', '新港派出所', '枫渡市公安局新港派出所', '991000000000', 1, '3');
INSERT INTO sys_org VALUES ('991004000000', '991004000000', '江北派出所', '枫渡市公安局江北派出所', '991000000000', 1, '4');
INSERT INTO sys_org VALUES ('991090000000', '991090000000', '指挥中心', '枫渡市公安局指挥中心', '991000000000', 0, '90');
INSERT INTO sys_org VALUES ('991100000000', '991100000000', '金屏市公安局', '澜禾省金屏市公安局', '990000000000', 1, '11');
INSERT INTO sys_org VALUES ('991101000000', '991101000000', '江北派出所', '金屏市公安局江北派出所', '991100000000', 1, '1');
INSERT INTO sys_org VALUES ('991102000000', '991102000000', '高新派出所', '金屏市公安局高新派出所', '991100000000', 1, '2');
INSERT INTO sys_org VALUES ('991103000000', '991103000000', '滨江派出所', '金屏市公安局滨江派出所', '991100000000', 1, '3');
INSERT INTO sys_org VALUES ('991190000000', '991190000000', '指挥中心', '金屏市公安局指挥中心', '991100000000', 0, '90');
INSERT INTO sys_org VALUES ('991200000000', '991200000000', '南漪市公安局', '澜禾省南漪市公安局', '990000000000', 1, '12');
INSERT INTO sys_org VALUES ('991201000000', '991201000000', '工业园派出所', '南漪市公安局工业园派出所', '991200000000', 1, '1');
INSERT INTO sys_org VALUES ('991202000000', '991202000000', '石桥派出所', '南漪市公安局石桥派出所', '991200000000', 1, '2');
INSERT INTO sys_org VALUES ('991203000000', '991203000000', '花溪派出所', '南漪市公安局花溪派出所', '991200000000', 1, '3');
INSERT INTO sys_org VALUES ('991204000000', '991204000000', '城关派出所', '南漪市公安局城关派出所', '991200000000', 1, '4');
INSERT INTO sys_org VALUES ('991290000000', '991290000000', '指挥中心', '南漪市公安局指挥中心', '991200000000', 0, '90');
INSERT INTO sys_org VALUES ('991300000000', '991300000000', '柳塘市公安局', '澜禾省柳塘市公安局', '990000000000', 1, '13');
INSERT INTO sys_org VALUES ('991301000000', '991301000000', '城关派出所', '柳塘市公安局城关派出所', '991300000000', 1, '1');
INSERT INTO sys_org VALUES ('991302000000', '991302000000', '东门派出所', '柳塘市公安局东门派出所', '991300000000', 1, '2');
INSERT INTO sys_org VALUES ('991303000000', '991303000000', '西湖派出所', '柳塘市公安局西湖派出所', '991300000000', 1, '3');
INSERT INTO sys_org VALUES ('991390000000', '991390000000', '指挥中心', '柳塘市公安局指挥中心', '991300000000', 0, '90');
INSERT INTO sys_org VALUES ('990120000000', '990120000000', '城东分局', '澜州市公安局城东分局', '990100000000', 1, '20');
INSERT INTO sys_org VALUES ('990120010000', '990120010000', '东湖派出所', '澜州市公安局城东分局东湖派出所', '990120000000', 1, '1');
INSERT INTO sys_org VALUES ('990120020000', '990120020000', '青石派出所', '澜州市公安局城东分局青石派出所', '990120000000', 1, '2');
INSERT INTO sys_org VALUES ('990120030000', '990120030000', '长澜派出所', '澜州市公安局城东分局长澜派出所', '990120000000', 1, '3');
INSERT INTO sys_org VALUES ('990121000000', '990121000000', '城西分局', '澜州市公安局城西分局', '990100000000', 1, '21');
INSERT INTO sys_org VALUES ('990121010000', '990121010000', '西山派出所', '澜州市公安局城西分局西山派出所', '990121000000', 1, '1');
INSERT INTO sys_org VALUES ('990121020000', '990121020000', '梧桐派出所', '澜州市公安局城西分局梧桐派出所', '990121000000', 1, '2');

-- Business-guide items per police type (1 exit-entry, 6 household registration,
-- 15 science and technology, 9 public order, 8 fire service); each row's casedata holds
-- a list of items under resultData. A type may spread its items over several rows.
CREATE TABLE ZOR_CASELIST (case_type INTEGER NOT NULL, casedata TEXT NOT NULL);
INSERT INTO ZOR_CASELIST VALUES (1, '{"resultData": [{"id": 1, "GUID": "21B142ECF30E53F783EA13C0360118A3", "department": "澜禾省公安厅出入境管理支队", "name": "内地居民申请普通护照", "number": "LH-CRJ-001"}, {"id": 2, "GUID": "17D0519369645E4D9657E9E77DBA687D", "department": "澜禾省公安厅出入境管理支队", "name": "普通护照换发", "number": "LH-CRJ-002"}, {"id": 3, "GUID": "ABF5DDD2E4F255988E2B198BF8C9C035", "department": "澜禾省公安厅出入境管理支队", "name": "普通护照补发", "number": "LH-CRJ-003"}, {"id": 4, "GUID": "A0F95D091B375A04B247C57E5F9E2E89", "department": "澜禾省公安厅出入境管理支队", "name": "往来港澳通行证及签注申请", "number": "LH-CRJ-004"}, {"id": 5, "GUID": "ECA13385AA655285BFBF73602BA60C51", "department": "澜禾省公安厅出入境管理支队", "name": "往来台湾通行证及签注申请", "number": "LH-CRJ-005"}]}');
INSERT INTO ZOR_CASELIST VALUES (1, '{"resultData": [{"id": 6, "GUID": "35094E471DE6590880585977A115C735", "department": "澜禾省公安厅出入境管理支队", "name": "港澳团队旅游签注再次申请", "number": "LH-CRJ-006"}, {"id": 7, "GUID": "EB5EA162F3535B70ADF91AD6B950A046", "department": "澜禾省公安厅出入境管理支队", "name": "外国人签证延期申请", "number": "LH-CRJ-007"}, {"id": 8, "GUID": "E293B29848275E689BF8F3D2E1376C99", "department": "澜禾省公安厅出入境管理支队", "name": "外国人居留许可申请", "number": "LH-CRJ-008"}, {"id": 9, "GUID": "B84AD5B40235543AB642C93FBFA04AB9", "department": "澜禾省公安厅出入境管理支队", "name": "出入境证件申请材料遗失补正", "number": "LH-CRJ-009"}]}');
INSERT INTO ZOR_CASELIST VALUES (6, '{"resultData": [{"id": 1, "GUID": "54DD80BD3E8857C29C12A222E799D640", "department": "澜禾省公安厅户政管理处", "name": "出生登记", "number": "LH-HZ-001"}, {"id": 2, "GUID": "2BC4EF5573685708951329E55C64817C", "department": "澜禾省公安厅户政管理处", "name": "市外迁入（夫妻投靠）", "number": "LH-HZ-002"}, {"id": 3, "GUID": "2CABF00A473158D29FBA4299C04FF605", "department": "澜禾省公安厅户政管理处", "name": "迁往市外", "number": "LH-HZ-003"}, {"id": 4, "GUID": "FD8061D1880950349F0D684689ED5424", "department": "澜禾省公安厅户政管理处", "name": "大中专院校录取学生迁入", "number": "LH-HZ-004"}, {"id": 5, "GUID": "FB6E31C1267C56A4B409662F3A5F207D", "department": "澜禾省公安厅户政管理处", "name": "大中专院校录取学生迁出", "number": "LH-HZ-005"}]}');
INSERT INTO ZOR_CASELIST VALUES (6, '{"resultData": [{"id": 6, "GUID": "B5C9C75B7E9D58F690B8FDBF3F0BBBCE", "department": "澜禾省公安厅户政管理处", "name": "申领居民身份证", "number": "LH-HZ-006"}, {"id": 7, "GUID": "5A420D9EF4DF5413BCDDDBBE786DB7B3", "department": "澜禾省公安厅户政管理处", "name": "换领居民身份证", "number": "LH-HZ-007"}, {"id": 8, "GUID": "69BF3957AA0A5F0581E308A61BF06D1E", "department": "澜禾省公安厅户政管理处", "name": "补领居民身份证", "number": "LH-HZ-008"}, {"id": 9, "GUID": "EC022FBE89075C0FBF80ADC6E02CEE17", "department": "澜禾省公安厅户政管理处", "name": "临时居民身份证办理", "number": "LH-HZ-009"}]}');
INSERT INTO ZOR_CASELIST VALUES (15, '{"resultData": [{"id": 1, "GUID": "6F49DFAB138B5562B8784E73C96690D3", "department": "澜禾省公安厅科技信息化处", "name": "互联网站公安备案", "number": "LH-KJ-001"}, {"id": 2, "GUID": "31D77AD902555E15A8FA4AA8D138C1EA", "department": "澜禾省公安厅科技信息化处", "name": "网络安全等级保护备案", "number": "LH-KJ-002"}, {"id": 3, "GUID": "A51525B1829A5C81878D9FD30CBF122E", "department": "澜禾省公安厅科技信息化处", "name": "计算机信息系统安全专用产品检测备案", "number": "LH-KJ-003"}, {"id": 4, "GUID": "A8F6EAD835F5510FAD42D35321F06ADE", "department": "澜禾省公安厅科技信息化处", "name": "网吧安全技术措施审核", "number": "LH-KJ-004"}, {"id": 5, "GUID": "1E44891B638A54BEB80612E4C105AF20", "department": "澜禾省公安厅科技信息化处", "name": "单位网络安全员登记", "number": "LH-KJ-005"}]}');
INSERT INTO ZOR_CASELIST VALUES (9, '{"resultData": [{"id": 1, "GUID": "28CE1579E2765DBBB3C5C58525EA636C", "department": "澜禾省公安厅治安管理总队", "name": "旅馆业特种行业许可证核发", "number": "LH-ZA-001"}, {"id": 2, "GUID": "A84383F416FD5782BB0791233EC919D2", "department": "澜禾省公安厅治安管理总队", "name": "公章刻制业特种行业许可证核发", "number": "LH-ZA-002"}, {"id": 3, "GUID": "58404EAB9BE05BA2AA62284CBF992972", "department": "澜禾省公安厅治安管理总队", "name": "印章刻制备案", "number": "LH-ZA-003"}, {"id": 4, "GUID": "5A84F2DE74205E31A68118461D743102", "department": "澜禾省公安厅治安管理总队", "name": "大型群众性活动安全许可", "number": "LH-ZA-004"}, {"id": 5, "GUID": "8271E33EBB765A24895ED7CD0D40544A", "department": "澜禾省公安厅治安管理总队", "name": "保安服务公司设立许可", "number": "LH-ZA-005"}, {"id": 6, "GUID": "3A3BBB8C7C9E5017B8351696FB6D1128", "department": "澜禾省公安厅治安管理总队", "name": "典当业特种行业许可证核发", "number": "LH-ZA-006"}, {"id": 7, "GUID": "342DD8A832E959CC983728A4279D3D52", "department": "澜禾省公安厅治安管理总队", "name": "烟花爆竹道路运输许可", "number": "LH-ZA-007"}]}');
INSERT INTO ZOR_CASELIST VALUES (8, '{"resultData": [{"id": 1, "GUID": "E7EA291F23745BDCB75B85EFD65CE47E", "department": "澜禾省公安厅消防救援总队", "name": "公众聚集场所投入使用、营业前消防安全检查", "number": "LH-XF-001"}, {"id": 2, "GUID": "CC94D718E51D53C18C8BADFC4D8F3538", "department": "澜禾省公安厅消防救援总队", "name": "建设工程消防设计审查", "number": "LH-XF-002"}, {"id": 3, "GUID": "5F298E15B44F54E29325FB6DE06DEB5A", "department": "澜禾省公安厅消防救援总队", "name": "建设工程消防验收", "number": "LH-XF-003"}, {"id": 4, "GUID": "1D24A583E69C5704914481758CD9F6F6", "department": "澜禾省公安厅消防救援总队", "name": "建设工程消防验收备案", "number": "LH-XF-004"}, {"id": 5, "GUID": "D02FE1DD20BB5DA0B1B3C366EDD55A00", "department": "澜禾省公安厅消防救援总队", "name": "消防安全重点单位申报", "number": "LH-XF-005"}, {"id": 6, "GUID": "B0A9E5C9A7235FC3A4A3D5B28B8BF7B0", "department": "澜禾省公安厅消防救援总队", "name": "火灾事故认定复核", "number": "LH-XF-006"}]}');

-- Traffic-police business categories and, in JGBusincess, the guide of each (keyed by
-- the category's value).
CREATE TABLE JGYETYPE (id INTEGER NOT NULL, value TEXT NOT NULL, text TEXT NOT NULL);
CREATE TABLE JGBusincess (YWLX TEXT NOT NULL, casedata TEXT NOT NULL);
INSERT INTO JGYETYPE VALUES (1, 'A', '机动车注册登记');
INSERT INTO JGYETYPE VALUES (2, 'B', '机动车转移登记');
INSERT INTO JGYETYPE VALUES (3, 'C', '机动车变更登记');
INSERT INTO JGYETYPE VALUES (4, 'D', '机动车抵押登记');
INSERT INTO JGYETYPE VALUES (5, 'E', '机动车注销登记');
INSERT INTO JGYETYPE VALUES (6, 'F', '补领、换领机动车号牌和行驶证');
INSERT INTO JGYETYPE VALUES (7, 'G', '机动车检验合格标志核发');
INSERT INTO JGYETYPE VALUES (8, 'H', '机动车驾驶证初次申领');
INSERT INTO JGYETYPE VALUES (9, 'K', '机动车驾驶证换证');
INSERT INTO JGYETYPE VALUES (10, 'L', '机动车驾驶证补证');
INSERT INTO JGYETYPE VALUES (11, 'M', '交通违法处理');
INSERT INTO JGBusincess VALUES ('A', '{"caseName": "机动车注册登记", "workDateTime": "周一至周日 上午9:00-12:00，下午13:30-17:00（法定节假日另行公告）", "CasePursuant": "《中华人民共和国道路交通安全法》第八条、第九条；《机动车登记规定》（公安部令第164号）相关条款。", "CaseMaterial": "1.机动车所有人的身份证明；\n2.购车发票等机动车来历证明；\n3.机动车整车出厂合格证明或进口凭证；\n4.车辆购置税完税证明或免税凭证；\n5.机动车交通事故责任强制保险凭证。", "blbz": "1.网上或现场预约；\n2.查验机动车，采集车辆识别代号拓印；\n3.提交材料并受理；\n4.选取号牌号码；\n5.缴费并领取号牌、行驶证和登记证书。", "qtsm": "新车在本市注册登记可通过“互联网+交通安全综合服务管理平台”自主选号。"}');
INSERT INTO JGBusincess VALUES ('B', '{"caseName": "机动车转移登记", "workDateTime": "周一至周日 上午9:00-12:00，下午13:30-17:00（法定节假日另行公告）", "CasePursuant": "《中华人民共和国道路交通安全法》第八条、第九条；《机动车登记规定》（公安部令第164号）相关条款。", "CaseMaterial": "1.现机动车所有人的身份证明；\n2.机动车所有权转移的证明、凭证；\n3.机动车登记证书；\n4.机动车行驶证。", "blbz": "1.查验机动车；\n2.提交材料并受理；\n3.审核并收回原号牌、行驶证；\n4.核发新号牌、行驶证。", "qtsm": "转入地与转出地不在同一车辆管理所管辖区域的，需先办理转出。"}');
INSERT INTO JGBusincess VALUES ('C', '{"caseName": "机动车变更登记", "workDateTime": "周一至周日 上午9:00-12:00，下午13:30-17:00（法定节假日另行公告）", "CasePursuant": "《中华人民共和国道路交通安全法》第八条、第九条；《机动车登记规定》（公安部令第164号）相关条款。", "CaseMaterial": "1.机动车所有人的身份证明；\n2.机动车登记证书；\n3.机动车行驶证；\n4.属于更换车身或车架的，还需提交相关来历证明。", "blbz": "1.提出申请；\n2.查验机动车；\n3.受理审核；\n4.收回并重新核发行驶证。", "qtsm": "改变车身颜色、更换发动机等应在变更后十日内申请变更登记。"}');
INSERT INTO JGBusincess VALUES ('D', '{"caseName": "机动车抵押登记", "workDateTime": "周一至周日 上午9:00-12:00，下午13:30-17:00（法定节假日另行公告）", "CasePursuant": "《中华人民共和国道路交通安全法》第八条、第九条；《机动车登记规定》（公安部令第164号）相关条款。", "CaseMaterial": "1.机动车所有人和抵押权人的身份证明；\n2.机动车登记证书；\n3.依法订立的主合同和抵押合同。", "blbz": "1.双方共同申请；\n2.提交材料并受理；\n3.在登记证书上签注抵押登记内容。", "qtsm": "解除抵押登记所需材料与抵押登记相同，另需提交解除抵押的证明。"}');
INSERT INTO JGBusincess VALUES ('E', '{"caseName": "机动车注销登记", "workDateTime": "周一至周日 上午9:00-12:00，下午13:30-17:00（法定节假日另行公告）", "CasePursuant": "《中华人民共和国道路交通安全法》第八条、第九条；《机动车登记规定》（公安部令第164号）相关条款。", "CaseMaterial": "1.机动车登记证书；\n2.机动车号牌、行驶证；\n3.报废机动车回收证明副本。", "blbz": "1.提出申请；\n2.交回号牌、行驶证和登记证书；\n3.出具注销证明。", "qtsm": "机动车灭失的，应提交灭失证明。"}');
INSERT INTO JGBusincess VALUES ('F', '{"caseName": "补领、换领机动车号牌和行驶证", "workDateTime": "周一至周日 上午9:00-12:00，下午13:30-17:00（法定节假日另行公告）", "CasePursuant": "《中华人民共和国道路交通安全法》第八条、第九条；《机动车登记规定》（公安部令第164号）相关条款。", "CaseMaterial": "1.机动车所有人的身份证明；\n2.需换领的，交回原号牌或行驶证。", "blbz": "1.提出申请；\n2.受理审核；\n3.补发或换发号牌、行驶证。", "qtsm": "补领号牌期间可申领有效期不超过十五日的临时行驶车号牌。"}');
INSERT INTO JGBusincess VALUES ('G', '{"caseName": "机动车检验合格标志核发", "workDateTime": "周一至周日 上午9:00-12:00，下午13:30-17:00（法定节假日另行公告）", "CasePursuant": "《中华人民共和国道路交通安全法》第八条、第九条；《机动车登记规定》（公安部令第164号）相关条款。", "CaseMaterial": "1.机动车行驶证；\n2.机动车交通事故责任强制保险凭证；\n3.机动车安全技术检验合格证明。", "blbz": "1.到检验机构检验；\n2.处理完交通违法和事故；\n3.领取检验合格标志（电子凭证）。", "qtsm": "六年以内的非营运小型、微型载客汽车可免予上线检验。"}');
INSERT INTO JGBusincess VALUES ('H', '{"caseName": "机动车驾驶证初次申领", "workDateTime": "周一至周日 上午9:00-12:00，下午13:30-17:00（法定节假日另行公告）", "CasePursuant": "《中华人民共和国道路交通安全法》第十九条；《机动车驾驶证申领和使用规定》（公安部令第162号）相关条款。", "CaseMaterial": "1.申请人的身份证明；\n2.县级或者部队团级以上医疗机构出具的身体条件证明；\n3.近期一寸白底彩色照片。", "blbz": "1.报名并受理；\n2.科目一考试；\n3.科目二、科目三考试；\n4.领取驾驶证。", "qtsm": "学习驾驶证明有效期为三年。"}');
INSERT INTO JGBusincess VALUES ('K', '{"caseName": "机动车驾驶证换证", "workDateTime": "周一至周日 上午9:00-12:00，下午13:30-17:00（法定节假日另行公告）", "CasePursuant": "《中华人民共和国道路交通安全法》第十九条；《机动车驾驶证申领和使用规定》（公安部令第162号）相关条款。", "CaseMaterial": "1.申请人的身份证明；\n2.机动车驾驶证；\n3.身体条件证明。", "blbz": "1.在有效期满前九十日内提出申请；\n2.受理审核；\n3.核发新驾驶证。", "qtsm": "可在全国范围内异地申请换证。"}');
INSERT INTO JGBusincess VALUES ('L', '{"caseName": "机动车驾驶证补证", "workDateTime": "周一至周日 上午9:00-12:00，下午13:30-17:00（法定节假日另行公告）", "CasePursuant": "《中华人民共和国道路交通安全法》第十九条；《机动车驾驶证申领和使用规定》（公安部令第162号）相关条款。", "CaseMaterial": "1.申请人的身份证明；\n2.驾驶证遗失的书面声明。", "blbz": "1.提出申请；\n2.受理审核；\n3.补发驾驶证。", "qtsm": "驾驶证被依法扣押、扣留或暂扣期间不予补发。"}');
INSERT INTO JGBusincess VALUES ('M', '{"caseName": "交通违法处理", "workDateTime": "周一至周日 上午9:00-12:00，下午13:30-17:00（法定节假日另行公告）", "CasePursuant": "《中华人民共和国道路交通安全法》第八十七条、第一百零七条；《道路交通安全违法行为处理程序规定》。", "CaseMaterial": "1.机动车驾驶证；\n2.机动车行驶证；\n3.代理人办理的，还需提交代理人身份证明和委托书。", "blbz": "1.查询违法记录；\n2.到窗口或网上接受处理；\n3.按告知方式缴纳罚款。", "qtsm": "对违法事实有异议的，可在处理前向违法行为发生地公安交通管理部门提出。"}');

COMMIT;
