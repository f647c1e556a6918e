//Maya ASCII 2018 scene
//Name: set_attr_types.ma
//Last modified: Wed, Mar 07, 2018 04:31:12 PM
//Codeset: 1252
requires maya "2018";
requires -nodeType "aiStandardSurface" "mtoa" "3.1.0";
currentUnit -l centimeter -a degree -t film;
fileInfo "application" "maya";
fileInfo "product" "Maya 2018";
fileInfo "version" "2018";
dataStructure -fmt "raw" -as "name=tagStructure:string=value";
createNode transform -n "box";
	rename -uid "A1B2C3D4-4E5F-6A7B-8C9D-0E1F2A3B4C5D";
	addAttr -ci true -sn "w" -ln "weight" -nn "Blend Weight" -min 0 -max 1 -smn 0 -smx 1 -at "double" -dv 0.25 -k true;
	addAttr -ci true -uac -sn "tint" -ln "tint" -at "float3" -nc 3;
	addAttr -ci true -sn "tintR" -ln "tintR" -at "float" -p "tint";
	addAttr -ci true -sn "tintG" -ln "tintG" -at "float" -p "tint";
	addAttr -ci true -sn "tintB" -ln "tintB" -at "float" -p "tint";
	addAttr -ci true -sn "mode" -ln "mode" -min 0 -max 2 -en "off:on:auto" -at "enum";
	addAttr -ci true -sn "note" -ln "note" -dt "string";
	addAttr -ci true -sn "offset" -ln "offset" -dt "matrix";
	addAttr -ci true -sn "d2" -ln "double2Value" -at "double2" -nc 2;
	addAttr -ci true -sn "d2x" -ln "double2ValueX" -at "double" -p "double2Value";
	addAttr -ci true -sn "d2y" -ln "double2ValueY" -at "double" -p "double2Value";
	addAttr -ci true -sn "l3" -ln "long3Value" -at "long3" -nc 3;
	addAttr -ci true -sn "l3x" -ln "long3ValueX" -at "long" -p "long3Value";
	addAttr -ci true -sn "l3y" -ln "long3ValueY" -at "long" -p "long3Value";
	addAttr -ci true -sn "l3z" -ln "long3ValueZ" -at "long" -p "long3Value";
	addAttr -ci true -sn "s2" -ln "short2Value" -at "short2" -nc 2;
	addAttr -ci true -sn "s2x" -ln "short2ValueX" -at "short" -p "short2Value";
	addAttr -ci true -sn "s2y" -ln "short2ValueY" -at "short" -p "short2Value";
	addAttr -ci true -sn "names" -ln "names" -dt "stringArray";
	addAttr -ci true -sn "samples" -ln "samples" -dt "doubleArray";
	addAttr -ci true -sn "ids" -ln "ids" -dt "Int32Array";
	addAttr -ci true -sn "gains" -ln "gains" -dt "floatArray";
	addAttr -ci true -sn "spots" -ln "spots" -dt "pointArray";
	addAttr -ci true -sn "dirs" -ln "dirs" -dt "vectorArray";
	setAttr -k on ".tx" 1.5;
	setAttr ".ty" -0;
	setAttr ".tz" .5;
	setAttr -l on ".sx";
	setAttr -cb on ".ro" 3;
	setAttr ".s" -type "double3" 1 2 1e+20 ;
	setAttr ".v" off;
	setAttr -k on ".w" 0.75;
	setAttr ".tint" -type "float3" 0.5 0.25 1 ;
	setAttr ".mode" 2;
	setAttr ".note" -type "string" ( "first part \"quoted\"\n"
		 + "second part\\with\ttab" );
	setAttr ".offset" -type "matrix" "xform" 1 1 1 0 0 0 0 2 3 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0
		 0 0 0 0 1 0 0 0 1 1 1 1 yes;
	setAttr ".d2" -type "double2" 0.5 -2.5 ;
	setAttr ".l3" -type "long3" 1 2 3 ;
	setAttr ".s2" -type "short2" 7 -7 ;
	setAttr ".names" -type "stringArray" 3 "left" "right" "with \"quotes\""  ;
	setAttr ".samples" -type "doubleArray" 4 0.5 1.25 -3 1e-05 ;
	setAttr ".ids" -type "Int32Array" 3 1 -2 3 ;
	setAttr ".gains" -type "floatArray" 2 0.25 0.75 ;
	setAttr ".spots" -type "pointArray" 2 0 0 0 1 1 2 3 1 ;
	setAttr ".dirs" -type "vectorArray" 1 0 1 0 ;
createNode transform -n "curveHolder";
	rename -uid "B2C3D4E5-4F6A-7B8C-9D0E-1F2A3B4C5D6E";
createNode nurbsCurve -n "curveHolderShape" -p "curveHolder";
	rename -uid "C3D4E5F6-4A7B-8C9D-0E1F-2A3B4C5D6E7F";
	setAttr -k off ".v";
	setAttr ".cc" -type "nurbsCurve" 
		3 1 0 no 3
		6 0 0 0 1 1 1
		4
		0 0 0
		1 2 0
		2 -1 0
		3 0 0
		;
createNode transform -n "sheet";
	rename -uid "D4E5F6A7-4B8C-9D0E-1F2A-3B4C5D6E7F8A";
createNode nurbsSurface -n "sheetShape" -p "sheet";
	rename -uid "E5F6A7B8-4C9D-0E1F-2A3B-4C5D6E7F8A9B";
	setAttr -k off ".v";
	setAttr ".cc" -type "nurbsSurface" 
		1 1 0 0 no 
		2 0 1
		2 0 1
		
		4
		-0.5 0 0.5
		0.5 0 0.5
		-0.5 0 -0.5
		0.5 0 -0.5
		
		;
createNode transform -n "pCube1";
	rename -uid "F6A7B8C9-4D0E-1F2A-3B4C-5D6E7F8A9B0C";
createNode mesh -n "pCubeShape1" -p "pCube1";
	rename -uid "A7B8C9D0-4E1F-2A3B-4C5D-6E7F8A9B0C1D";
	setAttr -k off ".v";
	setAttr ".vir" yes;
	setAttr ".vif" yes;
	setAttr ".iog[0].og[0].gcl" -type "componentList" 2 "f[0:3]" "f[5]";
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr -s 8 ".uvst[0].uvsp[0:7]" -type "float2" 0.375 0 0.625 0 0.375
		 0.25 0.625 0.25 0.375 0.5 0.625 0.5 0.375 0.75 0.625 0.75;
	setAttr ".cuvs" -type "string" "map1";
	setAttr ".dcc" -type "string" "Ambient+Diffuse";
	setAttr ".covm[0]"  0 1 1;
	setAttr ".cdvm[0]"  0 1 1;
	setAttr -s 8 ".vt[0:7]"  -0.5 -0.5 0.5 0.5 -0.5 0.5 -0.5 0.5 0.5 0.5 0.5 0.5
		 -0.5 0.5 -0.5 0.5 0.5 -0.5 -0.5 -0.5 -0.5 0.5 -0.5 -0.5;
	setAttr -s 12 ".ed[0:11]"  0 1 0 2 3 0 4 5 0 6 7 0 0 2 0 1 3 0 2 4 0 3 5 0 4 6 0 5 7 0
		 6 0 0 7 1 0;
	setAttr -s 6 -ch 24 ".fc[0:5]" -type "polyFaces" 
		f 4 0 5 -2 -5
		mu 0 4 0 1 3 2
		f 4 1 7 -3 -6
		mu 0 4 2 3 5 4
		f 4 2 9 -4 -8
		mu 0 4 4 5 7 6
		f 4 3 11 -1 -10
		mu 0 4 6 7 1 0
		f 4 -12 -10 -8 -6
		mu 0 4 1 7 5 3
		f 4 10 4 6 8
		mu 0 4 6 0 2 4;
	setAttr ".cd" -type "dataPolyComponent" Index_Data Edge 0 ;
	setAttr ".cvd" -type "dataPolyComponent" Index_Data Vertex 0 ;
	setAttr ".pd[0]" -type "dataPolyComponent" Index_Data UV 0 ;
	setAttr ".hfd" -type "dataPolyComponent" Index_Data Face 0 ;
	setAttr -av -c ".pt[0]" -type "float3" 0 0.25 0 ;
applyMetadata -fmt "raw" -v "channel\nname vertexTags\nstream\nname tags\nindexType numeric\nstructure tagStructure\n0 \"rim\"\n5 \"core\"\nendStream\nendChannel\nendAssociations\n" 
		-scn;
createNode blendShape -n "blendShape1";
	rename -uid "B8C9D0E1-4F2A-3B4C-5D6E-7F8A9B0C1D2E";
	addAttr -ci true -h true -sn "aal" -ln "attributeAliasList" -dt "attributeAlias";
	setAttr -s 2 ".w[0:1]"  0 1;
	setAttr ".aal" -type "attributeAlias" {"smile","weight[0]","frown","weight[1]"} ;
createNode animCurveTL -n "box_translateY";
	rename -uid "C9D0E1F2-4A3B-4C5D-6E7F-8A9B0C1D2E3F";
	setAttr ".tan" 18;
	setAttr ".wgt" no;
	setAttr -s 3 ".ktv[0:2]"  1 0 12 10
		 24 -2.5;
	setAttr -s 3 ".kit[0:2]"  1 2 3;
	setAttr -s 3 ".kot[0:2]"  1 2 5;
createNode aiStandardSurface -n "aiStandardSurface1";
	rename -uid "D0E1F2A3-4B4C-5D6E-7F8A-9B0C1D2E3F4A";
	setAttr ".base_color" -type "float3" 0.8 0.2 0.1 ;
createNode shadingEngine -n "aiStandardSurface1SG";
	rename -uid "E1F2A3B4-4C5D-6E7F-8A9B-0C1D2E3F4A5B";
	setAttr ".ihi" 0;
	setAttr ".ro" yes;
createNode materialInfo -n "materialInfo1";
	rename -uid "F2A3B4C5-4D6E-7F8A-9B0C-1D2E3F4A5B6C";
createNode dagPose -n "bindPose1";
	rename -uid "A3B4C5D6-4E7F-8A9B-0C1D-2E3F4A5B6C7D";
	setAttr ".xm[0]" -type "matrix" "xform" 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 1 1 1 1 yes;
	setAttr ".bp" yes;
connectAttr "box_translateY.o" "box.ty";
connectAttr "aiStandardSurface1.out" "aiStandardSurface1SG.ss";
connectAttr "pCubeShape1.iog" "aiStandardSurface1SG.dsm" -na;
connectAttr "aiStandardSurface1SG.msg" "materialInfo1.sg";
connectAttr "aiStandardSurface1.msg" "materialInfo1.m";
connectAttr "aiStandardSurface1SG.pa" ":renderPartition.st" -na;
connectAttr "aiStandardSurface1.msg" ":defaultShaderList1.s" -na;
connectAttr "box.msg" "bindPose1.m[0]" -l on;
connectAttr "box.wm" "bindPose1.wm[0]" -f;
// End of set_attr_types.ma
